import { cn } from "@/shared/lib";
import { SatoshiIcon } from "./satoshi-icon";

// Digit grouping of the user's locale.
const grouping = new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 });

function formatReward(reward: number): string {
  return grouping.format(reward);
}

type RewardAmountProps = { reward: number; iconSize?: number; className?: string };

export function RewardAmount({ reward, iconSize = 16, className }: RewardAmountProps) {
  return (
    <span data-testid="reward" className={cn("inline-flex items-center gap-0.5 font-bold text-orange-500", className)}>
      <SatoshiIcon size={iconSize} />
      {formatReward(reward)}
    </span>
  );
}
