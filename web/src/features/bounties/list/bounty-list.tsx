import {
  EmptyListNotice,
  ListLoading,
  LoadMoreButton,
  MoreMayCome,
  RefreshButton,
  UnreachableNotice,
  useRefreshRequest,
  useScrollAnchor,
} from "@/shared/components";
import { useBountyList, type BountyListSource } from "../api/use-bounty-list";
import { BountyCard } from "./bounty-card";
import { NewBountiesButton } from "./new-bounties-button";

type BountyListProps = {
  source: BountyListSource;
  /** Rows show their author's picture and name. */
  showProfileInfo?: boolean;
};

export function BountyList({ source, showProfileInfo = true }: BountyListProps) {
  const {
    events: bounties,
    busy,
    waiting,
    noEvents,
    unreachable,
    loadMore,
    refresh,
    newEvents,
  } = useBountyList(source, {
    withAuthors: showProfileInfo,
  });
  useRefreshRequest(refresh);
  const { list, keep } = useScrollAnchor<HTMLUListElement>();
  // Only an author's list holds completed bounties beside open ones.
  const showStatus = typeof source === "object" && "author" in source;
  return (
    <div className="flex flex-col gap-3">
      <div className="flex min-h-8 items-center justify-end gap-2">
        {waiting && bounties.length > 0 && <MoreMayCome />}
        <RefreshButton busy={busy} onRefresh={refresh} />
      </div>
      <NewBountiesButton count={newEvents.count} onShow={() => keep(newEvents.show)} />
      <ul ref={list} className="flex flex-col gap-3 [overflow-anchor:none]">
        {bounties.map((bounty) => (
          <li key={bounty.id}>
            <BountyCard bountyEvent={bounty} showProfileInfo={showProfileInfo} showStatus={showStatus} />
          </li>
        ))}
      </ul>
      {waiting && bounties.length === 0 && <ListLoading text="Loading bounties…" />}
      {/* An empty board and a board that could not be asked are different news. */}
      {noEvents &&
        (unreachable ? (
          <UnreachableNotice />
        ) : (
          <EmptyListNotice title="No bounties found" description="There are no bounties to display at this time." />
        ))}
      {/* The loading line says it already while nothing is shown. */}
      {!(waiting && bounties.length === 0) && (
        <LoadMoreButton postsLength={bounties.length} loading={busy} loadFn={loadMore} />
      )}
    </div>
  );
}
