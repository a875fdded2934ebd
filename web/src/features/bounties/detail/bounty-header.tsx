import { ApplyControl } from "@/features/applications";
import { bountyReward, bountyTitle, type BountyEvent } from "@/shared/model";
import { AuthorChip, RewardAmount } from "@/shared/components";
import { useSession } from "@/shared/stores";
import { BountyMenu } from "./bounty-menu";
import { StatusBadge } from "./status-badge";

/** settled: every relay has answered; until then the bounty shown may not be
 * the newest version, and its controls wait. */
export function BountyHeader({ bounty, settled }: { bounty: BountyEvent; settled: boolean }) {
  const pubkey = useSession((s) => s.pubkey);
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
          {settled && <ApplyControl bounty={bounty} pubkey={pubkey} />}
          {settled && <BountyMenu bounty={bounty} />}
        </div>
      </div>
    </header>
  );
}
