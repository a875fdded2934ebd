import type { ApplicationEvent, BountyEvent } from "@/board/model";
import { LoadMoreButton } from "@/board/list/LoadMoreButton";
import { EmptyListNotice } from "@/board/list/EmptyListNotice";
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
        <EmptyListNotice
          title="No applicants found"
          description="There are no applicants to display at this time."
        />
      )}
      <LoadMoreButton
        postsLength={applicationEvents.length}
        loading={loading || status === "fetching"}
        loadFn={() => void loadOlderEvents(eventKey, 1)}
      />
    </div>
  );
}
