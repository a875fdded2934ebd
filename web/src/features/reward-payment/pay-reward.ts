// Paying the reward once the poster has confirmed: the reward is zapped to
// the application's author, and once the signer has paid, the bounty is
// completed, whether or not a receipt was seen. The toasts name what
// happened: a payment of unknown outcome is never called failed.
import type { NostrEvent } from "nostr-tools";
import { PaymentFailure, paymentFailureNotice, SigningFailure, signingFailureNotice } from "@/shared/bridge";
import { showFailureNotice } from "@/shared/components";
import { bountyReward, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useSession } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import { completeBounty } from "./complete-bounty";
import { GENERAL_ZAP_FAILURE, type ZapFailure } from "./zap-failure";
import { zap } from "./zap-payment";

export function showPaymentFailure(failure: ZapFailure | PaymentFailure): void {
  // Signed in with another key than the signer's: only signing in again helps.
  if (failure.cause instanceof SigningFailure && failure.cause.kind === "different key") {
    showFailureNotice(signingFailureNotice(failure.cause));
  } else if (!(failure instanceof PaymentFailure))
    toast.error("Zap failed", { description: failure.description ?? GENERAL_ZAP_FAILURE });
  else showFailureNotice(paymentFailureNotice(failure), failure.unknown ? "warning" : "error");
}

export interface RewardPress {
  relays: readonly string[];
  bounty: BountyEvent;
  application: ApplicationEvent;
  /** The applicant's profile event (kind 0). */
  recipientMetadata: NostrEvent;
  /** Confirmed although another payment of the bounty may have moved money. */
  secondReward?: boolean;
}

export function payReward({
  relays,
  bounty,
  application,
  recipientMetadata,
  secondReward,
}: RewardPress): Promise<void> {
  if (!useSession.getState().pubkey) return Promise.resolve();
  return zap(relays, {
    bounty,
    application,
    amount: bountyReward(bounty),
    recipientMetadata,
    content: "",
    secondReward,
    onPaymentSuccess: ({ paymentHash }) => toast.success("Zap sent", { description: `Payment hash: ${paymentHash}` }),
    onPaymentFailure: showPaymentFailure,
    onZapReceipts: () => {
      toast.success("Zap Receipt", { description: "A receipt has been generated for this zap." });
      void completeBounty(bounty, application);
    },
    onNoZapReceipts: () => {
      toast.success("Zap sent", { description: "Receipt not found" });
      void completeBounty(bounty, application);
    },
  });
}
