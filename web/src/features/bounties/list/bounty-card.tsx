import { Link } from "react-router";
import { User } from "lucide-react";
import { AvatarImage, RewardAmount } from "@/shared/components";
import { eventAge } from "@/shared/lib";
import { bountyReward, bountyTitle, type BountyEvent } from "@/shared/model";
import { useAuthor } from "@/shared/profiles";
import { StatusBadge } from "../detail/status-badge";
import { useBountyPath } from "./use-bounty-path";
import { HunterCount } from "./hunter-count";

function AuthorPicture({ pubkey }: { pubkey: string }) {
  const { picture } = useAuthor(pubkey);
  return <AvatarImage pubkey={pubkey} src={picture} className="size-16 shrink-0 rounded-lg object-cover" />;
}

function AuthorName({ pubkey }: { pubkey: string }) {
  const { name } = useAuthor(pubkey);
  return (
    <p data-testid="author-name" className="truncate text-xs text-muted-foreground">
      {name}
    </p>
  );
}

type BountyCardProps = {
  bountyEvent: BountyEvent;
  showProfileInfo?: boolean;
  /** Open or complete, for lists that hold both. */
  showStatus?: boolean;
};

export function BountyCard({ bountyEvent, showProfileInfo = true, showStatus = false }: BountyCardProps) {
  const path = useBountyPath(bountyEvent);
  return (
    <Link
      to={path}
      data-testid="bounty-card"
      className="flex gap-4 rounded-lg border p-4 transition-colors hover:bg-accent/50"
    >
      {showProfileInfo && <AuthorPicture pubkey={bountyEvent.pubkey} />}
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        {showProfileInfo && <AuthorName pubkey={bountyEvent.pubkey} />}
        <div className="flex items-start justify-between gap-2">
          <h3 data-testid="bounty-title" className="break-words font-semibold">
            {bountyTitle(bountyEvent)}
          </h3>
          {showStatus && <StatusBadge bounty={bountyEvent} />}
        </div>
        <RewardAmount reward={bountyReward(bountyEvent)} />
        <div className="flex items-center justify-between text-xs text-muted-foreground">
          <span data-testid="bounty-age">{eventAge(bountyEvent)}</span>
          <span className="flex items-center gap-1">
            <User className="size-3.5" />
            <HunterCount bounty={bountyEvent} /> Hunters
          </span>
        </div>
      </div>
    </Link>
  );
}
