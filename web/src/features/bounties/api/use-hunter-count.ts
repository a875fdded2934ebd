// How many applications a bounty has, for its card. Every card on screen
// asks within the same 500 ms batch, so the counts cost one query.
import { RELATED_PREFIX, useRelatedEventsQuery } from "@/shared/cache";
import { getTagValue } from "@/shared/events";
import { APPLICATION_KIND, bountyAddress, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

export function useHunterCount(bounty: BountyEvent): number {
  const subRelays = useSubRelays();
  // Without a "d" tag the bounty has no address to count by; asking anyway
  // would put a non-address into the shared batch of addresses.
  const address = getTagValue("d", bounty) ? bountyAddress(bounty) : undefined;
  const applications = useRelatedEventsQuery(APPLICATION_KIND, address, RELATED_PREFIX.hunters, subRelays);
  return applications?.length ?? 0;
}
