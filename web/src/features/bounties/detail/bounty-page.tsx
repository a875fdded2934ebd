import { useMemo } from "react";
import { useParams, useSearchParams } from "react-router";
import { BackButton, InvalidAddressScreen } from "@/shared/components";
import { BountyView } from "./bounty-view";
import { parseBountyAddress } from "./parse-bounty-address";

function InvalidBountyAddress() {
  return <InvalidAddressScreen message="Invalid Bounty Address" />;
}

export function BountyPage() {
  const { naddr } = useParams();
  const [searchParams] = useSearchParams();
  const selectedTab = searchParams.get("tab") ?? "details";
  const pointer = useMemo(() => parseBountyAddress(naddr), [naddr]);

  if (!pointer) return <InvalidBountyAddress />;
  return (
    <div className="mx-auto flex min-h-screen w-full max-w-4xl flex-col gap-6 py-4">
      <div>
        <BackButton />
      </div>
      {/* A new address is a new page: the old view lets go of its bounty first. */}
      <BountyView key={naddr} pointer={pointer} selectedTab={selectedTab} />
    </div>
  );
}
