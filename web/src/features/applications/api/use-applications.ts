// The applications of one bounty, read from the subscribe relays under the
// bounty's address, newest first; the "more" button asks for one older
// application at a time.
import { cacheKeys, useEventQuery } from "@/shared/cache";
import { APPLICATION_KIND, bountyAddress, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useRelaySettings } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";

const FIRST_PAGE = 20;
const OLDER_PAGE = 1;

function noApplicants() {
  toast("No applicants found", {
    description: "There are no applicants to display at this time.",
    action: { label: "Dismiss", onClick: () => {} },
  });
}

export interface Applications {
  applications: ApplicationEvent[];
  /** A first load or an older application is under way. */
  busy: boolean;
  /** The first query found nothing. */
  noEvents: boolean;
  loadMore: () => void;
}

export function useApplications(bounty: BountyEvent): Applications {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const address = bountyAddress(bounty);
  const key = cacheKeys.applications(address);
  const { events, loading, status, noEvents, loadOlderEvents } = useEventQuery({
    filter: { kinds: [APPLICATION_KIND], "#a": [address], limit: FIRST_PAGE },
    eventKey: key,
    relays: subRelays,
    onEventsNotFound: noApplicants,
  });
  return {
    applications: events,
    busy: loading || status === "fetching",
    noEvents,
    loadMore: () => void loadOlderEvents(key, OLDER_PAGE),
  };
}
