import type { PagedList } from "@/shared/cache";
import { EmptyListNotice, LoadMoreButton } from "@/shared/components";
import type { BountyEvent } from "@/shared/model";
import type { AcceptSolutionAction } from "./accept-solution";
import { ApplicationCard } from "./application-card";

type ApplicationsListProps = {
  bounty: BountyEvent;
  /** The bounty's application query (`useApplications`), run by the page for its tab count too. */
  query: PagedList;
  /** The poster's "Accept Solution" for each card that offers it. */
  acceptSolution?: AcceptSolutionAction;
};

export function ApplicationsList({ bounty, query, acceptSolution }: ApplicationsListProps) {
  const { events: applications, busy, noEvents, loadMore } = query;
  return (
    <div className="flex flex-col gap-3">
      <ul className="flex flex-col gap-3">
        {applications.map((application) => (
          <ApplicationCard
            key={application.id}
            applicationEvent={application}
            bountyEvent={bounty}
            acceptSolution={acceptSolution}
          />
        ))}
      </ul>
      {noEvents && (
        <EmptyListNotice
          title="No applicants found"
          description="There are no applicants to display at this time."
        />
      )}
      <LoadMoreButton postsLength={applications.length} loading={busy} loadFn={loadMore} />
    </div>
  );
}
