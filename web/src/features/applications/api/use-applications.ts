// The applications of one bounty, read from the subscribe relays under the
// bounty's address, newest first; the "more" button asks for one older
// application at a time.
import { cacheKeys, usePagedList, type PagedList } from "@/shared/cache";
import { showNothingOlder } from "@/shared/components";
import { APPLICATION_KIND, bountyAddress, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

const FIRST_PAGE = 20;
const OLDER_PAGE = 1;

const noApplicants = () => showNothingOlder("No applicants found", "There are no applicants to display at this time.");

export function useApplications(bounty: BountyEvent): PagedList {
  const address = bountyAddress(bounty);
  return usePagedList({
    filter: { kinds: [APPLICATION_KIND], "#a": [address], limit: FIRST_PAGE },
    eventKey: cacheKeys.applications(address),
    relays: useSubRelays(),
    olderPage: OLDER_PAGE,
    onNothingOlder: noApplicants,
  });
}
