import { Badge } from "@/shared/ui/badge";
import { bountyStatus, type BountyEvent } from "@/shared/model";

const LOOK = {
  open: { label: "Open", dot: "bg-yellow-400" },
  complete: { label: "Complete", dot: "bg-green-500" },
} as const;

export function StatusBadge({ bounty }: { bounty: BountyEvent }) {
  const status = bountyStatus(bounty);
  if (!status) return null;
  const { label, dot } = LOOK[status];
  return (
    <Badge variant="outline" data-testid="status-badge" className="rounded-full text-xs">
      <span className={`size-2 rounded-full ${dot}`} />
      {label}
    </Badge>
  );
}
