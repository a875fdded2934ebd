import { getTagValue } from "@/core/events";
import { bountyStatus, type ApplicationEvent, type BountyEvent } from "@/board/model";
import { eventAge } from "@/board/list/formatAge";
import { useAuthor } from "@/board/list/useAuthor";
import { AuthorChip } from "@/board/bounty/AuthorChip";
import { ApplicationMenu } from "./ApplicationMenu";
import { GithubBadge } from "./GithubBadge";
import { PaidLabel } from "./PaidLabel";
import { WebsiteBadge } from "./WebsiteBadge";

type ApplicationCardProps = { applicationEvent: ApplicationEvent; bountyEvent: BountyEvent };

export function ApplicationCard({ applicationEvent, bountyEvent }: ApplicationCardProps) {
  const applicant = useAuthor(applicationEvent.pubkey);
  const accepted =
    applicant.found &&
    bountyStatus(bountyEvent) === "complete" &&
    getTagValue("e", bountyEvent) === applicationEvent.id;
  return (
    <li data-testid="application-card" className="rounded-lg border bg-secondary/40 p-4">
      <div className="flex items-center justify-between gap-3">
        <AuthorChip pubkey={applicationEvent.pubkey} />
        <div className="flex items-center gap-3">
          {/* The poster's accept button goes here, before the labels. */}
          {accepted && <span className="text-sm font-medium text-green-500">Solution Provided</span>}
          <PaidLabel application={applicationEvent} bounty={bountyEvent} />
          <ApplicationMenu applicantEvent={applicationEvent} bountyEvent={bountyEvent} />
        </div>
      </div>
      <p className="text-xs text-muted-foreground">Applied {eventAge(applicationEvent)}</p>
      <p data-testid="application-content" className="my-3 whitespace-pre-wrap break-words">
        {applicationEvent.content}
      </p>
      <div className="flex flex-wrap items-center gap-2 text-xs text-muted-foreground">
        <WebsiteBadge pubkey={applicationEvent.pubkey} />
        <GithubBadge pubkey={applicationEvent.pubkey} />
      </div>
    </li>
  );
}
