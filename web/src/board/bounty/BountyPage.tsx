import { useMemo } from "react";
import { useParams, useSearchParams } from "react-router";
import { BackButton } from "@/core/shell/BackButton";
import { InvalidAddressScreen } from "@/core/shell/InvalidAddressScreen";
import { BountyView } from "./BountyView";
import { bountyFilter, parseBountyAddress } from "./parseBountyAddress";

export function InvalidBountyAddress() {
  return <InvalidAddressScreen message="Invalid Bounty Address" />;
}

export function BountyPage() {
  const { naddr } = useParams();
  const [searchParams] = useSearchParams();
  const selectedTab = searchParams.get("tab") ?? "details";
  const pointer = useMemo(() => parseBountyAddress(naddr), [naddr]);
  const filter = useMemo(() => (pointer ? bountyFilter(pointer) : undefined), [pointer]);

  if (!filter) return <InvalidBountyAddress />;
  return (
    <div className="mx-auto flex min-h-screen w-full max-w-4xl flex-col gap-6 py-4">
      <div>
        <BackButton />
      </div>
      {/* A new address is a new page: the old view lets go of its bounty first. */}
      <BountyView key={naddr} filter={filter} selectedTab={selectedTab} />
    </div>
  );
}
