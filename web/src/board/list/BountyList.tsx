import type { Filter, NostrEvent } from "nostr-tools";
import { useEventQuery } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { toast } from "@/components/ui/sonner";
import { BountyCard } from "./BountyCard";
import { LoadMoreButton } from "./LoadMoreButton";
import { EmptyListNotice } from "./EmptyListNotice";

const OLDER_PAGE = 5;

function noMoreBounties() {
  toast("No bounties found", {
    description: "There are no more bounties to display at this time.",
    action: { label: "Dismiss", onClick: () => {} },
  });
}

type BountyListProps = {
  initialBounties?: NostrEvent[];
  filter: Filter;
  eventKey: string;
  showProfileInfo?: boolean;
};

export function BountyList({ initialBounties = [], filter, eventKey, showProfileInfo = true }: BountyListProps) {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const { events, loading, status, noEvents, loadOlderEvents } = useEventQuery({
    filter,
    eventKey,
    relays: subRelays,
    onEventsNotFound: noMoreBounties,
  });
  const shown = events.length > 0 ? events : initialBounties;
  return (
    <div className="flex flex-col gap-3">
      <ul className="flex flex-col gap-3">
        {shown.map((bounty) => (
          <li key={bounty.id}>
            <BountyCard bountyEvent={bounty} showProfileInfo={showProfileInfo} />
          </li>
        ))}
      </ul>
      {noEvents && (
        <EmptyListNotice title="No bounties found" description="There are no bounties to display at this time." />
      )}
      <LoadMoreButton
        postsLength={events.length}
        loading={loading || status === "fetching"}
        loadFn={() => loadOlderEvents(eventKey, OLDER_PAGE)}
      />
    </div>
  );
}
