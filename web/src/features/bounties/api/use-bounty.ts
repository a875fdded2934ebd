// The one bounty the bounty page shows, read from the subscribe relays into
// "currentBounty". Leaving the page empties that key, so the next bounty page
// asks the relays.
import { useEffect } from "react";
import { cacheKeys, useEventQuery } from "@/shared/cache";
import { getTagValue } from "@/shared/events";
import { BOUNTY_KIND, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";
import type { BountyPointer } from "../detail/parse-bounty-address";

const CURRENT_BOUNTY = cacheKeys.currentBounty();

export function useBounty(pointer: BountyPointer): BountyEvent | undefined {
  const subRelays = useSubRelays();
  // Relay hints inside the naddr are not used.
  const filter = { kinds: [BOUNTY_KIND], authors: [pointer.pubkey], "#d": [pointer.identifier], limit: 1 };
  const { events, invalidate } = useEventQuery({ filter, eventKey: CURRENT_BOUNTY, relays: subRelays });

  useEffect(() => () => invalidate(CURRENT_BOUNTY), [invalidate]);

  // The key may still hold the previous page's bounty for one draw.
  const bounty = events[0];
  if (!bounty || bounty.pubkey !== pointer.pubkey || getTagValue("d", bounty) !== pointer.identifier) return undefined;
  return bounty;
}
