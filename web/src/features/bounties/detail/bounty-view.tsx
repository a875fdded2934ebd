import { useRefreshRequest } from "@/shared/components";
import { useBounty } from "../api/use-bounty";
import { BountyHeader } from "./bounty-header";
import { BountyTabs } from "./bounty-tabs";
import type { BountyPointer } from "./parse-bounty-address";

type BountyViewProps = { pointer: BountyPointer; selectedTab: string };

export function BountyView({ pointer, selectedTab }: BountyViewProps) {
  const { bounty, withdrawn, settled, refresh } = useBounty(pointer);
  useRefreshRequest(refresh);
  if (withdrawn) {
    return (
      <p data-testid="bounty-withdrawn" className="py-10 text-center text-lg text-muted-foreground">
        This bounty was withdrawn by its author.
      </p>
    );
  }
  if (!bounty) return null;
  return (
    <div className="flex flex-col gap-6">
      <BountyHeader bounty={bounty} settled={settled} />
      <BountyTabs bounty={bounty} selectedTab={selectedTab} settled={settled} />
    </div>
  );
}
