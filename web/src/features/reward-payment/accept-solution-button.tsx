// The poster's "Accept Solution" on an application card: a confirmation of
// what is paid to whom, then the zap and the completion. An application this
// install has paid offers only to finish the completion ("Complete Bounty");
// one whose payment may still go through says so and asks twice.
import { useState } from "react";
import type { NostrEvent } from "nostr-tools";
import { Check, CheckCheck } from "lucide-react";
import { bountyReward, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { profileContent, profileName } from "@/shared/profiles";
import { useSubRelays } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { acceptSolution } from "./accept-solution";
import { completeBounty } from "./complete-bounty";
import { payRequestTarget } from "./lnurl-pay";
import { PayConfirmDialog, UnknownOutcomeDialog } from "./pay-dialogs";
import { useActivity } from "./zap-activity";
import { useZapLedger } from "./zap-ledger";
import { useZapPayment } from "./zap-payment";

type AcceptSolutionButtonProps = {
  applicationEvent: ApplicationEvent;
  bountyEvent: BountyEvent;
  /** The applicant's profile event (kind 0). */
  recipientMetadata: NostrEvent;
};

type Step = "closed" | "confirm" | "confirm-risk";

export function AcceptSolutionButton({ applicationEvent, bountyEvent, recipientMetadata }: AcceptSolutionButtonProps) {
  const { status, zap } = useZapPayment(useSubRelays(), applicationEvent.id);
  const completing = useActivity((s) => s.completing[applicationEvent.id] === true);
  const entry = useZapLedger((s) => s.zaps[applicationEvent.id]);
  const [step, setStep] = useState<Step>("closed");
  const busy = status === "pending" || completing;

  if (entry?.state === "paid") {
    return (
      <Button size="sm" disabled={busy} onClick={() => void completeBounty(bountyEvent, applicationEvent)}>
        <CheckCheck />
        Complete Bounty
      </Button>
    );
  }

  const profile = profileContent(recipientMetadata);
  const target = recipientMetadata.content ? payRequestTarget(profile) : undefined;
  const hunterName = profileName(applicationEvent.pubkey, profile);
  // A payment that no zap of this run is waiting for has an unknown outcome.
  const unknownOutcome = entry !== undefined && status !== "pending";
  const pay = () => {
    setStep("closed");
    void acceptSolution(zap, bountyEvent, applicationEvent, recipientMetadata);
  };
  // Without a Lightning address nothing can be paid: the zap fails at once, unasked.
  const press = () => (target ? setStep("confirm") : void acceptSolution(zap, bountyEvent, applicationEvent, recipientMetadata));

  return (
    <>
      {unknownOutcome && (
        <span data-testid="payment-unknown" className="text-sm font-medium text-amber-500" title={entry.reason}>
          Payment status unknown
        </span>
      )}
      <Button size="sm" disabled={busy} onClick={press}>
        <Check />
        Accept Solution
      </Button>
      {target && (
        <>
          <PayConfirmDialog
            open={step === "confirm"}
            amount={bountyReward(bountyEvent)}
            hunterName={hunterName}
            lightningAddress={target.label}
            onPay={() => (unknownOutcome ? setStep("confirm-risk") : pay())}
            onCancel={() => setStep("closed")}
          />
          <UnknownOutcomeDialog
            open={step === "confirm-risk"}
            hunterName={hunterName}
            reason={entry?.reason}
            onPay={pay}
            onCancel={() => setStep("closed")}
          />
        </>
      )}
    </>
  );
}
