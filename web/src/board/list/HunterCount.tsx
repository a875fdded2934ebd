import { useRelatedEventsQuery } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { getTagValue } from "@/core/events";
import { APPLICATION_KIND, bountyAddress, type BountyEvent } from "@/board/model";

function CountedHunters({ address }: { address: string }) {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const applications = useRelatedEventsQuery(APPLICATION_KIND, address, "apps", subRelays);
  return <span data-testid="hunter-count">{applications?.length ?? 0}</span>;
}

/** Number of applications found for a bounty; "0" until some arrive. */
export function HunterCount({ bounty }: { bounty: BountyEvent }) {
  // Without a "d" tag the bounty has no address to count by; asking anyway
  // would put a non-address into the shared batch of addresses.
  if (!getTagValue("d", bounty)) return <span data-testid="hunter-count">0</span>;
  return <CountedHunters address={bountyAddress(bounty)} />;
}
