import { useMemo } from "react";
import { useParams } from "react-router";
import { BackButton } from "@/core/shell/BackButton";
import { InvalidAddressScreen } from "@/core/shell/InvalidAddressScreen";
import { BountyList } from "@/board/list/BountyList";
import { BOUNTY_KIND } from "@/board/model/kinds";
import { ProfileCard } from "./ProfileCard";
import { resolveUserAddress } from "./userAddress";

export function InvalidUserAddress() {
  return <InvalidAddressScreen message="Invalid user address" />;
}

export function UserPage() {
  const { npub } = useParams();
  const pubkey = useMemo(() => resolveUserAddress(npub), [npub]);
  const filter = useMemo(() => ({ kinds: [BOUNTY_KIND], authors: pubkey ? [pubkey] : [], limit: 10 }), [pubkey]);

  if (!pubkey) return <InvalidUserAddress />;
  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-6 py-4">
      <div>
        <BackButton />
      </div>
      <ProfileCard key={pubkey} pubkey={pubkey} />
      <BountyList key={pubkey} filter={filter} eventKey={"profile-feed-" + pubkey} showProfileInfo={false} />
    </div>
  );
}
