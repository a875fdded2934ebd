// The place of the poster's "Accept Solution" on an application card. The
// payment flow hands in the control; this decides for whom it shows.
import type { ReactNode } from "react";
import { bountyStatus, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useSession } from "@/shared/stores";

/** Draws the accept control for one application. */
export type AcceptSolutionAction = (application: ApplicationEvent, bounty: BountyEvent) => ReactNode;

type AcceptRule = { applicantFound: boolean; viewer: string | undefined; bounty: BountyEvent };

/**
 * Offered, whatever the application's status, when the applicant's profile
 * has been found, the viewer posted the bounty and the bounty is still open.
 */
export function offersAcceptSolution({ applicantFound, viewer, bounty }: AcceptRule): boolean {
  return applicantFound && viewer !== undefined && viewer === bounty.pubkey && bountyStatus(bounty) === "open";
}

type AcceptSolutionSlotProps = {
  action?: AcceptSolutionAction;
  application: ApplicationEvent;
  bounty: BountyEvent;
  applicantFound: boolean;
};

export function AcceptSolutionSlot({ action, application, bounty, applicantFound }: AcceptSolutionSlotProps) {
  const viewer = useSession((s) => s.pubkey);
  if (!action || !offersAcceptSolution({ applicantFound, viewer, bounty })) return null;
  return action(application, bounty);
}
