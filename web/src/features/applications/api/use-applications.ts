// The applications of one bounty, read from the subscribe relays under the
// bounty's address, newest first, without those their authors withdrew; the
// "more" button asks for one older application at a time.
import { useMemo } from "react";
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, usePagedList, type PagedList } from "@/shared/cache";
import { showNothingOlder } from "@/shared/components";
import { APPLICATION_KIND, bountyAddress, withoutDeleted, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";
import { useWithdrawnApplications } from "./use-withdrawn-applications";

const FIRST_PAGE = 20;
const NONE_YET: readonly NostrEvent[] = [];
const OLDER_PAGE = 1;

const noApplicants = () => showNothingOlder("No applicants found", "There are no applicants to display at this time.");

export function useApplications(bounty: BountyEvent): PagedList {
  const address = bountyAddress(bounty);
  const list = usePagedList({
    filter: { kinds: [APPLICATION_KIND], "#a": [address], limit: FIRST_PAGE },
    eventKey: cacheKeys.applications(address),
    relays: useSubRelays(),
    olderPage: OLDER_PAGE,
    onNothingOlder: noApplicants,
  });
  // Asked once the applications are in, not for each relay's part of them.
  const deletions = useWithdrawnApplications(address, list.waiting ? NONE_YET : list.events);
  const events = useMemo(() => withoutDeleted(list.events, deletions), [list.events, deletions]);
  return { ...list, events, noEvents: list.noEvents || (list.events.length > 0 && events.length === 0) };
}
