// One user's own applications, newest first (20, then one older per
// "more"), and the bounties they name as those stand now.
import { useMemo } from "react";
import { cacheKeys, usePagedList, useEventCache, useEventQuery, type PagedList } from "@/shared/cache";
import { getTagValue } from "@/shared/events";
import { showNothingOlder } from "@/shared/components";
import { APPLICATION_KIND, BOUNTY_KIND, bountyAddress, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

const FIRST_PAGE = 20;
const OLDER_PAGE = 1;

const noOlder = () => showNothingOlder("No older applications", "There are no older applications to display.");

export function useUserApplications(pubkey: string): PagedList {
  return usePagedList({
    filter: { kinds: [APPLICATION_KIND], authors: [pubkey], limit: FIRST_PAGE },
    eventKey: cacheKeys.userApplications(pubkey),
    relays: useSubRelays(),
    olderPage: OLDER_PAGE,
    onNothingOlder: noOlder,
  });
}

const BOUNTY_ADDRESS = new RegExp(`^${BOUNTY_KIND}:([0-9a-f]{64}):(.*)$`, "s");

/** The author and "d" of the bounty an application names, or undefined for another kind of reference. */
export function appliedBountyPointer(
  application: ApplicationEvent,
): { address: string; author: string; d: string } | undefined {
  const address = getTagValue("a", application);
  const match = address === undefined ? null : BOUNTY_ADDRESS.exec(address);
  return match && address ? { address, author: match[1], d: match[2] } : undefined;
}

const NO_BOUNTIES: readonly BountyEvent[] = [];
const NO_RELAYS: readonly string[] = [];

/**
 * The bounties the applications name, by address: one query for all of
 * them, asked again only when the cached answer lacks one.
 */
export function useAppliedBounties(
  pubkey: string,
  applications: readonly ApplicationEvent[],
): { bounties: Map<string, BountyEvent>; checking: boolean } {
  const pointers = applications.map(appliedBountyPointer).filter((pointer) => pointer !== undefined);
  const addresses = [...new Set(pointers.map((pointer) => pointer.address))].sort();
  const authors = [...new Set(pointers.map((pointer) => pointer.author))].sort();
  const ds = [...new Set(pointers.map((pointer) => pointer.d))].sort();
  const subRelays = useSubRelays();
  const key = cacheKeys.appliedBounties(pubkey);
  const { status, loading } = useEventQuery({
    filter: { kinds: [BOUNTY_KIND], authors, "#d": ds },
    eventKey: key,
    relays: addresses.length > 0 ? subRelays : NO_RELAYS,
    cacheHolds: (cached) => addresses.every((address) => cached.some((bounty) => bountyAddress(bounty) === address)),
  });
  const cached = useEventCache((s) => s.eventMap[key]) ?? NO_BOUNTIES;
  const bounties = useMemo(() => {
    const byAddress = new Map<string, BountyEvent>();
    // Newest first: the first version of each address is the current one.
    for (const bounty of cached)
      if (!byAddress.has(bountyAddress(bounty))) byAddress.set(bountyAddress(bounty), bounty);
    return byAddress;
  }, [cached]);
  return { bounties, checking: loading || status === "fetching" };
}
