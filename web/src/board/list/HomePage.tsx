import { useSession } from "@/core/stores/session";
import { BOUNTY_KIND } from "@/board/model";
import { BountyList } from "./BountyList";
import { TopicSelect } from "./TopicSelect";

const HOME_FILTER = { kinds: [BOUNTY_KIND], "#s": ["open"], limit: 10 };

export function BountiesHeading() {
  return (
    <div className="flex flex-col gap-3 py-4">
      <h1 className="text-2xl font-semibold">Bounties</h1>
      <TopicSelect />
    </div>
  );
}

export function HomePage() {
  const pubkey = useSession((s) => s.pubkey);
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-2 py-4">
      {pubkey && <BountiesHeading />}
      <BountyList filter={HOME_FILTER} eventKey="open" />
    </div>
  );
}
