import { useMemo } from "react";
import { useParams } from "react-router";
import { BountyList } from "@/features/bounties";
import { BackButton, InvalidAddressScreen } from "@/shared/components";
import { ProfileCard } from "./profile-card";
import { resolveUserAddress } from "./user-address";

function InvalidUserAddress() {
  return <InvalidAddressScreen message="Invalid user address" />;
}

export function UserPage() {
  const { npub } = useParams();
  const pubkey = useMemo(() => resolveUserAddress(npub), [npub]);

  if (!pubkey) return <InvalidUserAddress />;
  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-6 py-4">
      <div>
        <BackButton />
      </div>
      <ProfileCard key={pubkey} pubkey={pubkey} />
      <BountyList key={pubkey} source={{ author: pubkey }} showProfileInfo={false} />
    </div>
  );
}
