import { useMemo, type ReactNode } from "react";
import { useParams, useSearchParams } from "react-router";
import { UserApplicationsList } from "@/features/applications";
import { BountyList } from "@/features/bounties";
import { BackButton, InvalidAddressScreen } from "@/shared/components";
import { useSession } from "@/shared/stores";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/shared/ui/tabs";
import { ProfileCard } from "./profile-card";
import { resolveUserAddress } from "./user-address";

function InvalidUserAddress() {
  return <InvalidAddressScreen message="Invalid user address" />;
}

export function UserPage() {
  const { npub } = useParams();
  const pubkey = useMemo(() => resolveUserAddress(npub), [npub]);
  const viewer = useSession((s) => s.pubkey);

  if (!pubkey) return <InvalidUserAddress />;
  const bounties = <BountyList key={pubkey} source={{ author: pubkey }} showProfileInfo={false} />;
  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-6 py-4">
      <div>
        <BackButton />
      </div>
      <ProfileCard key={pubkey} pubkey={pubkey} />
      {/* Only the viewer's own applications are listed: a page of someone else shows their bounties. */}
      {viewer === pubkey ? <OwnPageTabs pubkey={pubkey} bounties={bounties} /> : bounties}
    </div>
  );
}

const APPLICATIONS_TAB = "applications";

function OwnPageTabs({ pubkey, bounties }: { pubkey: string; bounties: ReactNode }) {
  // The tab is kept in the address, so going back returns to it.
  const [searchParams, setSearchParams] = useSearchParams();
  const tab = searchParams.get("tab") === APPLICATIONS_TAB ? APPLICATIONS_TAB : "bounties";
  return (
    <Tabs value={tab} onValueChange={(value) => setSearchParams({ tab: value }, { replace: true })}>
      <TabsList>
        <TabsTrigger value="bounties">Bounties</TabsTrigger>
        <TabsTrigger value={APPLICATIONS_TAB}>Applications</TabsTrigger>
      </TabsList>
      <TabsContent value="bounties">{bounties}</TabsContent>
      <TabsContent value={APPLICATIONS_TAB}>
        <UserApplicationsList key={pubkey} pubkey={pubkey} />
      </TabsContent>
    </Tabs>
  );
}
