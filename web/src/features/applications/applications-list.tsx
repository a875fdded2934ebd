import type { PagedList } from "@/shared/cache";
import { EmptyListNotice, ListLoading, LoadMoreButton, MoreMayCome, RefreshButton } from "@/shared/components";
import type { BountyEvent } from "@/shared/model";
import { usePaidApplications } from "./api/use-paid";
import { ApplicationCard } from "./application-card";
import type { RewardAction } from "./reward-slot";

type ApplicationsListProps = {
  bounty: BountyEvent;
  /** The bounty's application query (`useApplications`), run by the page for its tab count too. */
  query: PagedList;
  /** The poster's reward controls for each card that offers them. */
  reward?: RewardAction;
};

export function ApplicationsList({ bounty, query, reward }: ApplicationsListProps) {
  const { events: applications, busy, waiting, noEvents, loadMore, refresh } = query;
  const paid = usePaidApplications(bounty, applications);
  return (
    <div className="flex flex-col gap-3">
      <div className="flex min-h-8 items-center justify-end gap-2">
        {waiting && applications.length > 0 && <MoreMayCome />}
        <RefreshButton busy={busy} onRefresh={refresh} />
      </div>
      <ul className="flex flex-col gap-3">
        {applications.map((application) => (
          <ApplicationCard
            key={application.id}
            applicationEvent={application}
            bountyEvent={bounty}
            applications={applications}
            paid={paid}
            reward={reward}
          />
        ))}
      </ul>
      {waiting && applications.length === 0 && <ListLoading text="Loading applications…" />}
      {noEvents && (
        <EmptyListNotice title="No applicants found" description="There are no applicants to display at this time." />
      )}
      {/* The loading line says it already while nothing is shown. */}
      {!(waiting && applications.length === 0) && (
        <LoadMoreButton postsLength={applications.length} loading={busy} loadFn={loadMore} />
      )}
    </div>
  );
}
