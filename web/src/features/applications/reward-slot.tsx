// The place of the poster's reward controls on an application card. The
// payment flow hands in the control; this decides for whom it shows.
import type { ReactNode } from "react";
import { bountyStatus, type ApplicationEvent, type BountyEvent, type PaidApplication } from "@/shared/model";
import { useSession } from "@/shared/stores";

/** What the reward control of one card is drawn from. */
export interface RewardCard {
  application: ApplicationEvent;
  bounty: BountyEvent;
  /** The bounty's applications as listed. */
  applications: readonly ApplicationEvent[];
  /** The applications that receipts show paid: what the "Paid" labels show. */
  paid: readonly PaidApplication[];
}

/** Draws the reward control for one card. */
export type RewardAction = (card: RewardCard) => ReactNode;

type RewardRule = { applicantFound: boolean; viewer: string | undefined; bounty: BountyEvent };

/**
 * Offered, whatever the application's status, when the applicant's profile
 * has been found, the viewer posted the bounty and the bounty is still open.
 */
export function offersReward({ applicantFound, viewer, bounty }: RewardRule): boolean {
  return applicantFound && viewer !== undefined && viewer === bounty.pubkey && bountyStatus(bounty) === "open";
}

type RewardSlotProps = RewardCard & { action?: RewardAction; applicantFound: boolean };

export function RewardSlot({ action, applicantFound, ...card }: RewardSlotProps) {
  const viewer = useSession((s) => s.pubkey);
  if (!action || !offersReward({ applicantFound, viewer, bounty: card.bounty })) return null;
  return action(card);
}
