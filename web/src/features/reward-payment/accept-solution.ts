// Pressing "Accept Solution" once the poster has confirmed: the reward is
// zapped to the applicant for the application, and once the signer has
// paid, the bounty is completed, whether or not a receipt was seen.
import type { NostrEvent } from "nostr-tools";
import { bountyReward, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useSession } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import { completeBounty } from "./complete-bounty";
import { PaymentFailure } from "./pay-invoice";
import { GENERAL_ZAP_FAILURE, type ZapFailure } from "./zap-failure";
import type { ZapOptions } from "./zap-payment";

type StartZap = (options: Omit<ZapOptions, "eventId">) => Promise<void>;

function showFailure(failure: ZapFailure | PaymentFailure): void {
  if (failure instanceof PaymentFailure) toast.error("Payment failed", { description: failure.reason });
  else toast.error("Zap failed", { description: failure.description ?? GENERAL_ZAP_FAILURE });
}

export function acceptSolution(
  zap: StartZap,
  bounty: BountyEvent,
  application: ApplicationEvent,
  recipientMetadata: NostrEvent,
): Promise<void> {
  if (!useSession.getState().pubkey) return Promise.resolve();
  return zap({
    amount: bountyReward(bounty),
    recipientMetadata,
    content: "",
    onPaymentSuccess: ({ paymentHash }) => toast.success("Zap sent", { description: `Payment hash: ${paymentHash}` }),
    onPaymentFailure: showFailure,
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
