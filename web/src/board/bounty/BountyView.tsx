import { useEffect } from "react";
import type { Filter } from "nostr-tools";
import { useEventQuery } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { BountyHeader } from "./BountyHeader";
import { BountyTabs } from "./BountyTabs";

export const CURRENT_BOUNTY_KEY = "currentBounty";

type BountyViewProps = { filter: Filter; selectedTab: string };

export function BountyView({ filter, selectedTab }: BountyViewProps) {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const { events, invalidate } = useEventQuery({ filter, eventKey: CURRENT_BOUNTY_KEY, relays: subRelays });

  // Leaving the page empties the key, so the next bounty page asks the relays.
  useEffect(() => () => invalidate(CURRENT_BOUNTY_KEY), [invalidate]);

  const bounty = events[0];
  if (!bounty) return null;
  return (
    <div className="flex flex-col gap-6">
      <BountyHeader bounty={bounty} />
      <BountyTabs bounty={bounty} selectedTab={selectedTab} />
    </div>
  );
}
