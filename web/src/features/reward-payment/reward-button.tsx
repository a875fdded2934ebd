// The poster's reward controls on one application card, by what is known
// of the bounty's reward (`rewardOffer`): "Accept Solution" while nothing
// was paid; while this hunter is being paid, that the signer waits for the
// wallet; "Complete Bounty" once paid; "Check payment" for an unknown
// outcome; on every other card, whom the reward was (or may have been)
// paid to, and paying only as a confirmed second payment.
import { useEffect } from "react";
import type { NostrEvent } from "nostr-tools";
import { CheckCheck, LoaderCircle } from "lucide-react";
import { bountyAddress, type ApplicationEvent, type BountyEvent, type PaidApplication } from "@/shared/model";
import { useAuthor } from "@/shared/profiles";
import { Button } from "@/shared/ui/button";
import { CheckPaymentButton } from "./check-payment-button";
import { completeBounty } from "./complete-bounty";
import { PayButton } from "./pay-button";
import { useActivity } from "./payment-activity";
import { useRewardLedger } from "./reward-ledger";
import { rewardOffer } from "./reward-offer";

/** How long our signer waits for the wallet's answer by default. */
const SIGNER_WALLET_WAIT_SECONDS = 60;
const NO_PAYMENTS: never[] = [];

export type RewardButtonProps = {
  application: ApplicationEvent;
  bounty: BountyEvent;
  /** The bounty's applications as listed. */
  applications: readonly ApplicationEvent[];
  /** The applications that receipts on the relays show paid (what the "Paid" labels show). */
  paid: readonly PaidApplication[];
  /** The applicant's profile event (kind 0). */
  recipientMetadata: NostrEvent;
};

function Note({
  testId,
  tone,
  title,
  children,
}: {
  testId: string;
  tone: "info" | "warn";
  title?: string;
  children: string;
}) {
  const colour = tone === "warn" ? "text-amber-500" : "text-muted-foreground";
  return (
    <span data-testid={testId} title={title} className={`text-sm font-medium [overflow-wrap:anywhere] ${colour}`}>
      {children}
    </span>
  );
}

export function RewardButton({ application, bounty, applications, paid, recipientMetadata }: RewardButtonProps) {
  const address = bountyAddress(bounty);
  const payments = useRewardLedger((s) => s.rewards[address]) ?? NO_PAYMENTS;
  const adopt = useRewardLedger((s) => s.adopt);
  const running = useActivity((s) => s.paying[address]);
  const checking = useActivity((s) => s.checking[address] === true);
  const busy = useActivity(
    (s) => s.paying[address] !== undefined || s.preparing[address] === true || s.completing[address] === true,
  );
  const offer = rewardOffer({ payments, running, receipts: paid }, application);
  const otherHunter = useAuthor(offer.kind === "paid-elsewhere" ? offer.hunter : application.pubkey).name;
  const { id, pubkey } = application;
  // Entries of older versions were kept by application id; the bounty's ledger takes them over.
  useEffect(() => adopt(address, { id, pubkey }), [adopt, address, id, pubkey]);

  const pay = { bounty, application, applications, recipientMetadata, disabled: busy };
  switch (offer.kind) {
    case "paying":
      return (
        <Note testId="reward-paying" tone="info">
          {checking
            ? `Checking the payment… your signer may wait up to ${SIGNER_WALLET_WAIT_SECONDS} s for the wallet.`
            : `Paying… your signer waits up to ${SIGNER_WALLET_WAIT_SECONDS} s for the wallet.`}
        </Note>
      );
    case "complete":
      return (
        <>
          {offer.earlierVersion && (
            <Note testId="reward-paid-earlier" tone="info">
              Paid for an earlier version of this application
            </Note>
          )}
          <Button size="sm" disabled={busy} onClick={() => void completeBounty(bounty, application)}>
            {busy ? <LoaderCircle className="animate-spin" /> : <CheckCheck />}
            Complete Bounty
          </Button>
        </>
      );
    case "check":
      return (
        <>
          <Note testId="payment-unknown" tone="warn" title={offer.payment.reason}>
            Payment status unknown
          </Note>
          <CheckPaymentButton bounty={bounty} payment={offer.payment} disabled={busy} />
          {/* Kept by an older version without its invoice, it can only be paid again, knowingly. */}
          {!offer.payment.invoice && (
            <PayButton
              {...pay}
              label="Pay again"
              earlier={{ hunterName: otherHunter, certain: false, reason: offer.payment.reason }}
            />
          )}
        </>
      );
    case "paid-elsewhere":
      return (
        <>
          <Note testId="reward-elsewhere" tone="warn">
            {offer.certain ? `Reward paid to ${otherHunter}` : `Reward may have been paid to ${otherHunter}`}
          </Note>
          <PayButton
            {...pay}
            label="Pay a second reward"
            earlier={{ hunterName: otherHunter, certain: offer.certain }}
          />
        </>
      );
    case "pay":
      return <PayButton {...pay} label="Accept Solution" />;
  }
}
