// Republishes an event unchanged to the publish relays, so that it reaches
// relays that do not hold it yet. Signed events need no new signature.
import type { NostrEvent } from "nostr-tools";
import { useEventPublisher } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { toast } from "@/components/ui/sonner";

export function useBroadcast() {
  const pubRelays = useRelaySettings((s) => s.pubRelays);
  const { publish, status } = useEventPublisher(pubRelays);

  async function broadcast(event: NostrEvent) {
    try {
      await publish(event, () => {});
      toast("Event broadcast", { description: "The event was sent to your publish relays." });
    } catch (error) {
      toast("Broadcast failed", {
        description: error instanceof Error && error.message ? error.message : "No relay accepted the event.",
      });
    }
  }

  return { broadcast, busy: status !== "idle" };
}
