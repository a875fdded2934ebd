import { cn, formatNumber } from "@/shared/lib";
import { SatoshiIcon } from "./satoshi-icon";

type RewardAmountProps = { reward: number; iconSize?: number; className?: string };

export function RewardAmount({ reward, iconSize = 16, className }: RewardAmountProps) {
  return (
    <span data-testid="reward" className={cn("inline-flex items-center gap-0.5 font-bold text-orange-500", className)}>
      <SatoshiIcon size={iconSize} />
      {formatNumber(reward)}
    </span>
  );
}
