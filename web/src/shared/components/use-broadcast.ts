// Republishes an event unchanged to the publish relays, so that it reaches
// relays that do not hold it yet. A signed event needs no new signature.
// The user is told how many relays took it and which refused.
import { useState } from "react";
import type { NostrEvent } from "nostr-tools";
import { broadcastEvent, NO_RELAY_ACCEPTED, type BroadcastReport } from "@/shared/cache";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";

export function broadcastSummary({ relays, accepted, refused }: BroadcastReport): string {
  if (relays.length === 0) return "There is no relay to publish to.";
  const sent = `Sent to ${accepted.length} of ${relays.length} ${relays.length === 1 ? "relay" : "relays"}.`;
  if (refused.length === 0) return sent;
  return `${sent} Refused by ${refused.map(({ relay, reason }) => `${relay} (${reason})`).join(", ")}.`;
}

export function useBroadcast() {
  const pubRelays = usePubRelays();
  const [busy, setBusy] = useState(false);

  async function broadcast(event: NostrEvent) {
    setBusy(true);
    let report: BroadcastReport;
    try {
      report = await broadcastEvent(pubRelays, event);
    } finally {
      // After a refusal the user may try again.
      setBusy(false);
    }
    const description = broadcastSummary(report);
    if (report.accepted.length === 0) toast.error(NO_RELAY_ACCEPTED, { description });
    else toast("Event broadcast", { description });
  }

  return { broadcast, busy };
}
