// The "Applications" tab of the viewer's own user page: every bounty they
// applied to, newest application first, with the bounty's title, reward and
// status as they stand now.
import { Link } from "react-router";
import {
  EmptyListNotice,
  ListLoading,
  LoadMoreButton,
  MoreMayCome,
  RefreshButton,
  RewardAmount,
  UnreachableNotice,
  useRefreshRequest,
} from "@/shared/components";
import { eventAge } from "@/shared/lib";
import {
  applicationStatus,
  bountyPath,
  bountyReward,
  bountyStatus,
  bountyTitle,
  type ApplicationEvent,
  type BountyEvent,
} from "@/shared/model";
import { useSubRelays } from "@/shared/stores";
import { appliedBountyPointer, useAppliedBounties, useUserApplications } from "./api/use-user-applications";

const NONE_YET: readonly ApplicationEvent[] = [];
const APPLICATION_LABEL = { applied: "Interested", submitted: "Solution submitted" } as const;
const BOUNTY_LABEL = { open: "Open", complete: "Complete" } as const;

export function UserApplicationsList({ pubkey }: { pubkey: string }) {
  const { events: applications, busy, waiting, noEvents, unreachable, loadMore, refresh } = useUserApplications(pubkey);
  useRefreshRequest(refresh);
  // The bounties are asked for once the applications are in, in one query.
  const { bounties, checking } = useAppliedBounties(pubkey, waiting ? NONE_YET : applications);
  return (
    <div className="flex flex-col gap-3">
      <div className="flex min-h-8 items-center justify-end gap-2">
        {waiting && applications.length > 0 && <MoreMayCome />}
        <RefreshButton busy={busy} onRefresh={refresh} />
      </div>
      <ul className="flex flex-col gap-3">
        {applications.map((application) => {
          const address = appliedBountyPointer(application)?.address;
          return (
            <li key={application.id}>
              <AppliedBountyRow
                application={application}
                bounty={address ? bounties.get(address) : undefined}
                checking={checking}
                waiting={waiting}
              />
            </li>
          );
        })}
      </ul>
      {waiting && applications.length === 0 && <ListLoading text="Loading applications…" />}
      {noEvents &&
        (unreachable ? (
          <UnreachableNotice />
        ) : (
          <EmptyListNotice title="No applications yet" description="The bounties you apply to are listed here." />
        ))}
      {/* The loading line says it already while nothing is shown. */}
      {!(waiting && applications.length === 0) && (
        <LoadMoreButton postsLength={applications.length} loading={busy} loadFn={loadMore} />
      )}
    </div>
  );
}

type RowProps = { application: ApplicationEvent; bounty: BountyEvent | undefined; checking: boolean; waiting: boolean };

function AppliedBountyRow({ application, bounty, checking, waiting }: RowProps) {
  const relays = useSubRelays();
  const own = applicationStatus(application);
  const status = bounty && bountyStatus(bounty);
  const body = (
    <>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <h3 data-testid="applied-bounty-title" className="break-words font-semibold">
          {bounty ? bountyTitle(bounty) : checking || waiting ? "…" : "Bounty not found on your relays"}
        </h3>
        {bounty && <RewardAmount reward={bountyReward(bounty)} />}
        <p className="text-xs text-muted-foreground">
          {own ? APPLICATION_LABEL[own] : "Applied"} {eventAge(application)}
        </p>
      </div>
      {status && (
        <span data-testid="applied-bounty-status" className="text-sm text-muted-foreground">
          {BOUNTY_LABEL[status]}
        </span>
      )}
    </>
  );
  const className = "flex items-start gap-4 rounded-lg border p-4";
  if (!bounty) {
    return (
      <div data-testid="applied-bounty" className={className}>
        {body}
      </div>
    );
  }
  return (
    <Link
      to={bountyPath(bounty, relays)}
      data-testid="applied-bounty"
      className={`${className} transition-colors hover:bg-accent/50`}
    >
      {body}
    </Link>
  );
}
