import { useSession } from "@/shared/stores";
import { BountiesHeading } from "./bounties-heading";
import { BountyList } from "./bounty-list";

export function HomePage() {
  const pubkey = useSession((s) => s.pubkey);
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-2 py-4">
      {pubkey && <BountiesHeading />}
      <BountyList source="home" />
    </div>
  );
}
