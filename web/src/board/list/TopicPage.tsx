import { useMemo } from "react";
import { useParams } from "react-router";
import { BOUNTY_KIND } from "@/board/model";
import { BountiesHeading } from "./HomePage";
import { BountyList } from "./BountyList";

/** The open bounties of one topic, at "/tag/:tag". */
export function TopicPage() {
  const { tag = "" } = useParams();
  const filter = useMemo(() => ({ kinds: [BOUNTY_KIND], "#t": [tag], "#s": ["open"], limit: 10 }), [tag]);
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-2 py-4">
      {/* Shown to everyone here: the page is about the chosen topic, and "all" leads back. */}
      <BountiesHeading />
      <BountyList key={tag} filter={filter} eventKey={"topic-" + tag} />
    </div>
  );
}
