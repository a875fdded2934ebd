import { AuthorChip } from "@/shared/components";
import { getTagValue } from "@/shared/events";
import { eventAge } from "@/shared/lib";
import { bountyStatus, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useAuthor } from "@/shared/profiles";
import { AcceptSolutionSlot, type AcceptSolutionAction } from "./accept-solution";
import { ApplicationMenu } from "./application-menu";
import { GithubBadge } from "./github-badge";
import { PaidLabel } from "./paid-label";
import { WebsiteBadge } from "./website-badge";

type ApplicationCardProps = {
  applicationEvent: ApplicationEvent;
  bountyEvent: BountyEvent;
  /** The poster's "Accept Solution", shown by the card's rule. */
  acceptSolution?: AcceptSolutionAction;
};

export function ApplicationCard({ applicationEvent, bountyEvent, acceptSolution }: ApplicationCardProps) {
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
          <AcceptSolutionSlot
            action={acceptSolution}
            application={applicationEvent}
            bounty={bountyEvent}
            applicantFound={applicant.found}
          />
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
