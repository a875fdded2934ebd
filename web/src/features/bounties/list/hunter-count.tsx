import { formatNumber } from "@/shared/lib";
import type { BountyEvent } from "@/shared/model";
import { useHunterCount } from "../api/use-hunter-count";

/** Number of applications found for a bounty; "0" until some arrive. */
export function HunterCount({ bounty }: { bounty: BountyEvent }) {
  return <span data-testid="hunter-count">{formatNumber(useHunterCount(bounty))}</span>;
}
