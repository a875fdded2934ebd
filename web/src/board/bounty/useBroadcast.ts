// Republishes an event unchanged to the publish relays, so that it reaches
// relays that do not hold it yet. A signed event needs no new signature.
import type { NostrEvent } from "nostr-tools";
import { useEventPublisher } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { toast } from "@/components/ui/sonner";

export function useBroadcast() {
  const pubRelays = useRelaySettings((s) => s.pubRelays);
  const { publish, status } = useEventPublisher(pubRelays);

  async function broadcast(event: NostrEvent) {
    try {
      await publish(event);
    } catch {
      // The publisher has already told the user that no relay accepted it.
      return;
    }
    toast("Event broadcast", { description: "The event was sent to your publish relays." });
  }

  // Busy only while a publication runs: after a refusal the user may try again.
  return { broadcast, busy: status === "pending" };
}
