import { useMemo } from "react";
import { useParams, useSearchParams } from "react-router";
import { BackButton } from "@/core/shell/BackButton";
import { BountyView } from "./BountyView";
import { bountyFilter, parseBountyAddress } from "./parseBountyAddress";

export function InvalidBountyAddress() {
  return (
    <div className="mx-auto w-full max-w-4xl py-4">
      <BackButton />
      <div className="flex min-h-screen items-center justify-center">
        <p className="text-2xl font-bold">Invalid Bounty Address</p>
      </div>
    </div>
  );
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
