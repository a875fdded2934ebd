import type { ApplicationEvent, BountyEvent } from "@/board/model";
import { LoadMoreButton } from "@/board/list/LoadMoreButton";
import { ApplicationCard } from "./ApplicationCard";

type ApplicationsListProps = {
  bounty: BountyEvent;
  applicationEvents: ApplicationEvent[];
  eventKey: string;
  loadOlderEvents: (key: string, limit: number) => unknown;
  loading: boolean;
  noEvents: boolean;
  status: string;
};

export function ApplicationsList({
  bounty,
  applicationEvents,
  eventKey,
  loadOlderEvents,
  loading,
  noEvents,
  status,
}: ApplicationsListProps) {
  return (
    <div className="flex flex-col gap-3">
      <ul className="flex flex-col gap-3">
        {applicationEvents.map((application) => (
          <ApplicationCard key={application.id} applicationEvent={application} bountyEvent={bounty} />
        ))}
      </ul>
      {noEvents && (
        <div className="py-10 text-center text-muted-foreground">
          <p className="text-lg font-medium">No applicants found</p>
          <p className="text-sm">There are no applicants to display at this time.</p>
        </div>
      )}
      <LoadMoreButton
        postsLength={applicationEvents.length}
        loading={loading || status === "fetching"}
        loadFn={() => void loadOlderEvents(eventKey, 1)}
      />
    </div>
  );
}
