import { useBounty } from "../api/use-bounty";
import { BountyHeader } from "./bounty-header";
import { BountyTabs } from "./bounty-tabs";
import type { BountyPointer } from "./parse-bounty-address";

type BountyViewProps = { pointer: BountyPointer; selectedTab: string };

export function BountyView({ pointer, selectedTab }: BountyViewProps) {
  const bounty = useBounty(pointer);
  if (!bounty) return null;
  return (
    <div className="flex flex-col gap-6">
      <BountyHeader bounty={bounty} />
      <BountyTabs bounty={bounty} selectedTab={selectedTab} />
    </div>
  );
}
