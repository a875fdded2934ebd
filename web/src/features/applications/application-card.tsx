import { AuthorChip } from "@/shared/components";
import { getTagValue } from "@/shared/events";
import { eventAge } from "@/shared/lib";
import { bountyStatus, type ApplicationEvent, type BountyEvent, type PaidApplication } from "@/shared/model";
import { useAuthor } from "@/shared/profiles";
import { useZapReceiptLookup } from "./api/use-paid";
import { ApplicationMenu } from "./application-menu";
import { GithubBadge } from "./github-badge";
import { PaidLabel } from "./paid-label";
import { RewardSlot, type RewardAction } from "./reward-slot";
import { WebsiteBadge } from "./website-badge";

type ApplicationCardProps = {
  applicationEvent: ApplicationEvent;
  bountyEvent: BountyEvent;
  /** The bounty's applications as listed. */
  applications: readonly ApplicationEvent[];
  /** The listed applications that receipts show paid. */
  paid: readonly PaidApplication[];
  /** The poster's reward controls, shown by the card's rule. */
  reward?: RewardAction;
};

export function ApplicationCard({ applicationEvent, bountyEvent, applications, paid, reward }: ApplicationCardProps) {
  const applicant = useAuthor(applicationEvent.pubkey);
  const receiptsKnown = useZapReceiptLookup(applicationEvent);
  const isPaid = paid.some((entry) => entry.applicationId === applicationEvent.id);
  // The completed bounty names the application it rewarded.
  const chosen = bountyStatus(bountyEvent) === "complete" && getTagValue("e", bountyEvent) === applicationEvent.id;
  const accepted = applicant.found && chosen;
  return (
    <li data-testid="application-card" className="rounded-lg border bg-secondary/40 p-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <AuthorChip pubkey={applicationEvent.pubkey} />
        {/* The reward controls wrap in a narrow window instead of leaving the card. */}
        <div className="flex flex-wrap items-center justify-end gap-3">
          <RewardSlot
            action={reward}
            application={applicationEvent}
            bounty={bountyEvent}
            applications={applications}
            paid={paid}
            applicantFound={applicant.found}
          />
          {accepted && <span className="text-sm font-medium text-green-500">Solution Provided</span>}
          <PaidLabel paid={isPaid} />
          <ApplicationMenu
            applicantEvent={applicationEvent}
            bountyEvent={bountyEvent}
            knownUnpaid={receiptsKnown && !isPaid && !chosen}
          />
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
