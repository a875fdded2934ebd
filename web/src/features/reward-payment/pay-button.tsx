// The press that pays: the checks that must hold before any payment (the
// bounty can be completed, and no receipt on the relays shows it paid),
// then the confirmation of what is paid to whom, then, when a payment of
// this bounty may already have gone through, a second one naming that risk.
import { useState } from "react";
import type { NostrEvent } from "nostr-tools";
import { Check } from "lucide-react";
import { bountyAddress, bountyReward, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { showFailureNotice } from "@/shared/components";
import { profileContent, profileName } from "@/shared/profiles";
import { useSubRelays } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { toast } from "@/shared/ui/sonner";
import { payRequestTarget } from "./lnurl-pay";
import { PayConfirmDialog, SecondPaymentDialog, type EarlierPayment } from "./pay-dialogs";
import { payReward } from "./pay-reward";
import { beginPreparing, endPreparing } from "./payment-activity";
import { completionProblem } from "./reward-checks";
import { findPaidApplications } from "./reward-receipts";

type PayButtonProps = {
  bounty: BountyEvent;
  application: ApplicationEvent;
  /** The bounty's applications, whose receipts are looked for before paying. */
  applications: readonly ApplicationEvent[];
  /** The applicant's profile event (kind 0). */
  recipientMetadata: NostrEvent;
  /** The payment of this bounty that may already have gone through; paying then pays a second time. */
  earlier?: EarlierPayment;
  label: string;
  disabled: boolean;
};

type Step = "closed" | "confirm" | "confirm-risk";

// Whether paying may go ahead: false, after saying why, when it must not.
async function mayPay(
  bounty: BountyEvent,
  applications: readonly ApplicationEvent[],
  relays: readonly string[],
  secondReward: boolean,
) {
  const problem = await completionProblem(bounty);
  if (problem) {
    showFailureNotice(problem);
    return false;
  }
  try {
    const paid = await findPaidApplications(relays, applications, bounty.pubkey);
    if (paid.length > 0 && !secondReward) {
      toast.info("Already paid", {
        description: "A receipt on your relays shows that this bounty's reward was paid already. Nothing was paid now.",
      });
      return false;
    }
  } catch (error) {
    // This install's own ledger still guards against paying twice.
    console.error("zap receipt look-up failed", error);
  }
  return true;
}

export function PayButton({
  bounty,
  application,
  applications,
  recipientMetadata,
  earlier,
  label,
  disabled,
}: PayButtonProps) {
  const relays = useSubRelays();
  const [step, setStep] = useState<Step>("closed");
  const profile = profileContent(recipientMetadata);
  const target = recipientMetadata.content ? payRequestTarget(profile) : undefined;
  const hunterName = profileName(application.pubkey, profile);
  const secondReward = earlier !== undefined;

  const pay = () => {
    setStep("closed");
    void payReward({ relays, bounty, application, recipientMetadata, secondReward });
  };
  const press = async () => {
    const address = bountyAddress(bounty);
    if (!beginPreparing(address)) return;
    let ready: boolean;
    try {
      ready = await mayPay(bounty, applications, relays, secondReward);
    } finally {
      endPreparing(address);
    }
    if (!ready) return;
    // Without a Lightning address nothing can be paid: the zap fails at once, unasked.
    if (target) setStep("confirm");
    else pay();
  };

  return (
    <>
      <Button size="sm" disabled={disabled} onClick={() => void press()}>
        <Check />
        {label}
      </Button>
      {target && (
        <>
          <PayConfirmDialog
            open={step === "confirm"}
            amount={bountyReward(bounty)}
            hunterName={hunterName}
            lightningAddress={target.label}
            onPay={() => (earlier ? setStep("confirm-risk") : pay())}
            onCancel={() => setStep("closed")}
          />
          {earlier && (
            <SecondPaymentDialog
              open={step === "confirm-risk"}
              hunterName={hunterName}
              earlier={earlier}
              onPay={pay}
              onCancel={() => setStep("closed")}
            />
          )}
        </>
      )}
    </>
  );
}
