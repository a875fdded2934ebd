// "Check payment" for a payment of unknown outcome: it asks, it never pays
// a new invoice. The answer is told in a toast; the card then offers what
// follows ("Complete Bounty" once paid, "Accept Solution" once proven not).
import { SearchCheck } from "lucide-react";
import { PaymentFailure, paymentFailureNotice } from "@/shared/bridge";
import { showFailureNotice } from "@/shared/components";
import type { BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { toast } from "@/shared/ui/sonner";
import { checkPayment, type CheckOutcome } from "./check-payment";
import type { RewardPayment } from "./reward-ledger";

function tell(outcome: CheckOutcome | undefined): void {
  if (!outcome) return;
  if (outcome.kind === "paid") {
    const evidence = outcome.byReceipt ? "A receipt on your relays shows" : "Your signer reports";
    toast.success("Payment confirmed", {
      description: `${evidence} that the reward was paid. Complete the bounty now.`,
    });
  } else if (outcome.kind === "not paid") {
    showFailureNotice({
      title: "Not paid",
      description: "The payment was not made. Nothing was paid; you can pay again.",
      details: outcome.reason,
    });
  } else {
    showFailureNotice(paymentFailureNotice(new PaymentFailure(outcome.reason, "unknown")), "warning");
  }
}

type CheckPaymentButtonProps = { bounty: BountyEvent; payment: RewardPayment; disabled: boolean };

export function CheckPaymentButton({ bounty, payment, disabled }: CheckPaymentButtonProps) {
  const relays = useSubRelays();
  return (
    <Button size="sm" disabled={disabled} onClick={() => void checkPayment(relays, bounty, payment).then(tell)}>
      <SearchCheck />
      Check payment
    </Button>
  );
}
