import { bountyReward, bountyTitle, type BountyEvent } from "@/shared/model";
import { AuthorChip, RewardAmount } from "@/shared/components";
import { BountyMenu } from "./bounty-menu";
import { StatusBadge } from "./status-badge";

export function BountyHeader({ bounty }: { bounty: BountyEvent }) {
  return (
    <header className="flex flex-col gap-3">
      <div className="flex items-center justify-between gap-4">
        <RewardAmount reward={bountyReward(bounty)} iconSize={32} className="text-3xl font-semibold" />
        <StatusBadge bounty={bounty} />
      </div>
      <h1 data-testid="bounty-heading" className="break-words text-2xl font-semibold">
        {bountyTitle(bounty)}
      </h1>
      <div className="flex items-center justify-between gap-4">
        <AuthorChip pubkey={bounty.pubkey} />
        <div data-testid="bounty-actions" className="flex items-center gap-2">
          {/* The apply control for signed-in hunters goes here, before the menu. */}
          <BountyMenu bounty={bounty} />
        </div>
      </div>
    </header>
  );
}
