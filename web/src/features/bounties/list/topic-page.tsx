import { useParams } from "react-router";
import { BountiesHeading } from "./bounties-heading";
import { BountyList } from "./bounty-list";

/** The open bounties of one topic, at "/tag/:tag". */
export function TopicPage() {
  const { tag = "" } = useParams();
  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-2 py-4">
      {/* Shown to everyone here: the page is about the chosen topic, and "all" leads back. */}
      <BountiesHeading />
      <BountyList key={tag} source={{ topic: tag }} />
    </div>
  );
}
