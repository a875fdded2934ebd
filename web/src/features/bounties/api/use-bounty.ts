// The one bounty the bounty page shows, read from the subscribe relays into
// "currentBounty", with any deletion request of its author for its address
// asked in the same REQ. Leaving the page empties that key, so the next
// bounty page asks the relays.
import { useLayoutEffect } from "react";
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, useEventCache, useEventQuery } from "@/shared/cache";
import { addressTagValue, getTagValue, getTagValues } from "@/shared/events";
import { BOUNTY_KIND, DELETION_KIND, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";
import type { BountyPointer } from "../detail/parse-bounty-address";

const CURRENT_BOUNTY = cacheKeys.currentBounty();

export interface BountyLookup {
  /** The newest version so far, unless withdrawn; undefined also while asking. */
  bounty: BountyEvent | undefined;
  /** Its author asked relays to delete it (the relays may since have dropped it). */
  withdrawn: boolean;
  /** Every relay has answered (or given up): the bounty shown is the newest
   * version any of them holds. Until then a slower relay may still hold a
   * newer one (completed, say), so nothing may be done on it yet. */
  settled: boolean;
  /** Asks the relays again for the bounty and its withdrawal. */
  refresh: () => void;
}

const isBountyAt = (pointer: BountyPointer) => (event: NostrEvent) =>
  event.kind === BOUNTY_KIND &&
  event.pubkey === pointer.pubkey &&
  (getTagValue("d", event) ?? "") === pointer.identifier;

export function useBounty(pointer: BountyPointer): BountyLookup {
  const subRelays = useSubRelays();
  const address = addressTagValue(BOUNTY_KIND, pointer.pubkey, pointer.identifier);
  // Relay hints inside the naddr are not used.
  const filter = { kinds: [BOUNTY_KIND], authors: [pointer.pubkey], "#d": [pointer.identifier], limit: 1 };
  const deletions = { kinds: [DELETION_KIND], authors: [pointer.pubkey], "#a": [address] };
  // The key holds one bounty at a time, but not always this page's: another
  // page's bounty (put there by a payment that finished after its page was
  // left, say) is no reason to skip asking for this one.
  const cacheHolds = (cached: readonly NostrEvent[]) => cached.some(isBountyAt(pointer));
  const { events, waiting, invalidate, refresh } = useEventQuery({
    filter,
    eventKey: CURRENT_BOUNTY,
    relays: subRelays,
    cacheHolds,
    deletions,
  });
  // A relay that honoured the request no longer has the bounty, only the request.
  const withdrawnByAddress = useEventCache((s) =>
    s.deletions.some((d) => d.pubkey === pointer.pubkey && getTagValues("a", d).includes(address)),
  );

  // Let go in the same phase as the next page's query starts (a layout
  // effect), so that the next page finds the key emptied, not this bounty.
  useLayoutEffect(() => () => invalidate(CURRENT_BOUNTY), [invalidate]);

  // Only this address's bounty is shown, whatever else the key holds; the
  // query's events leave out a version that a known request withdraws.
  const bounty = events.find(isBountyAt(pointer));
  const withdrawnVersion = useEventCache((s) => s.eventMap[CURRENT_BOUNTY]?.some(isBountyAt(pointer)) ?? false);
  return {
    bounty,
    withdrawn: bounty === undefined && (withdrawnByAddress || withdrawnVersion),
    settled: !waiting,
    refresh,
  };
}
