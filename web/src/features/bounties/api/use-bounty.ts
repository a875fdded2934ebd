// The one bounty the bounty page shows, read from the subscribe relays into
// "currentBounty". Leaving the page empties that key, so the next bounty page
// asks the relays.
import { useEffect } from "react";
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, useEventQuery } from "@/shared/cache";
import { getTagValue } from "@/shared/events";
import { BOUNTY_KIND, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";
import type { BountyPointer } from "../detail/parse-bounty-address";

const CURRENT_BOUNTY = cacheKeys.currentBounty();

const isBountyAt = (pointer: BountyPointer) => (event: NostrEvent) =>
  event.kind === BOUNTY_KIND && event.pubkey === pointer.pubkey && (getTagValue("d", event) ?? "") === pointer.identifier;

export function useBounty(pointer: BountyPointer): BountyEvent | undefined {
  const subRelays = useSubRelays();
  // Relay hints inside the naddr are not used.
  const filter = { kinds: [BOUNTY_KIND], authors: [pointer.pubkey], "#d": [pointer.identifier], limit: 1 };
  // The key holds one bounty at a time, but not always this page's: another
  // page's bounty (put there by a payment that finished after its page was
  // left, say) is no reason to skip asking for this one.
  const cacheHolds = (cached: readonly NostrEvent[]) => cached.some(isBountyAt(pointer));
  const { events, invalidate } = useEventQuery({ filter, eventKey: CURRENT_BOUNTY, relays: subRelays, cacheHolds });

  useEffect(() => () => invalidate(CURRENT_BOUNTY), [invalidate]);

  // Only this address's bounty is shown, whatever else the key holds.
  return events.find(isBountyAt(pointer));
}
