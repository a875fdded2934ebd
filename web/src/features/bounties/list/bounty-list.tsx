import { EmptyListNotice, LoadMoreButton, UnreachableNotice } from "@/shared/components";
import { useBountyList, type BountyListSource } from "../api/use-bounty-list";
import { BountyCard } from "./bounty-card";

type BountyListProps = {
  source: BountyListSource;
  /** Rows show their author's picture and name. */
  showProfileInfo?: boolean;
};

export function BountyList({ source, showProfileInfo = true }: BountyListProps) {
  const { events: bounties, busy, noEvents, unreachable, loadMore } = useBountyList(source, { withAuthors: showProfileInfo });
  // Only an author's list holds completed bounties beside open ones.
  const showStatus = typeof source === "object" && "author" in source;
  return (
    <div className="flex flex-col gap-3">
      <ul className="flex flex-col gap-3">
        {bounties.map((bounty) => (
          <li key={bounty.id}>
            <BountyCard bountyEvent={bounty} showProfileInfo={showProfileInfo} showStatus={showStatus} />
          </li>
        ))}
      </ul>
      {/* An empty board and a board that could not be asked are different news. */}
      {noEvents &&
        (unreachable ? (
          <UnreachableNotice />
        ) : (
          <EmptyListNotice title="No bounties found" description="There are no bounties to display at this time." />
        ))}
      <LoadMoreButton postsLength={bounties.length} loading={busy} loadFn={loadMore} />
    </div>
  );
}
