// Republishes an event unchanged to the publish relays, so that it reaches
// relays that do not hold it yet. A signed event needs no new signature.
import type { NostrEvent } from "nostr-tools";
import { PublishError, useEventPublisher } from "@/shared/cache";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import { showPublishFailure } from "./publish-failure";

export function useBroadcast() {
  const pubRelays = usePubRelays();
  const { publish, status } = useEventPublisher(pubRelays);

  async function broadcast(event: NostrEvent) {
    try {
      await publish(event);
    } catch (error) {
      if (!(error instanceof PublishError)) throw error;
      showPublishFailure(error);
      return;
    }
    toast("Event broadcast", { description: "The event was sent to your publish relays." });
  }

  // Busy only while a publication runs: after a refusal the user may try again.
  return { broadcast, busy: status === "pending" };
}
