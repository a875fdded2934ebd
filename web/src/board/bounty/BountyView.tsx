import { useEffect } from "react";
import type { Filter, NostrEvent } from "nostr-tools";
import { useEventQuery } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { getTagValue } from "@/core/events";
import { BountyHeader } from "./BountyHeader";
import { BountyTabs } from "./BountyTabs";

export const CURRENT_BOUNTY_KEY = "currentBounty";

function matches(filter: Filter, bounty: NostrEvent): boolean {
  return filter.authors?.[0] === bounty.pubkey && filter["#d"]?.[0] === getTagValue("d", bounty);
}

type BountyViewProps = { filter: Filter; selectedTab: string };

export function BountyView({ filter, selectedTab }: BountyViewProps) {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const { events, invalidate } = useEventQuery({ filter, eventKey: CURRENT_BOUNTY_KEY, relays: subRelays });

  // Leaving the page empties the key, so the next bounty page asks the relays.
  useEffect(() => () => invalidate(CURRENT_BOUNTY_KEY), [invalidate]);

  // The key may still hold the previous page's bounty for one draw.
  const bounty = events[0];
  if (!bounty || !matches(filter, bounty)) return null;
  return (
    <div className="flex flex-col gap-6">
      <BountyHeader bounty={bounty} />
      <BountyTabs bounty={bounty} selectedTab={selectedTab} />
    </div>
  );
}
