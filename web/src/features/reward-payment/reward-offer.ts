// What one application card of a bounty offers the poster, from everything
// known about the bounty's reward: this install's payments, the payment
// running in this run, and the receipts on the relays. One bounty pays one
// reward: once any payment of it may have moved money, no card offers a
// plain "Accept Solution" again.
import type { PaidApplication } from "@/shared/model";
import { mayHaveMoved, type RewardPayment } from "./reward-ledger";

export type RewardOffer =
  /** Nothing of this bounty was paid: "Accept Solution". */
  | { kind: "pay" }
  /** This run pays this card's hunter now. */
  | { kind: "paying" }
  /** This hunter was paid: only the completion is left. `earlierVersion`: paid for an older version of the application. */
  | { kind: "complete"; earlierVersion: boolean }
  /** This hunter's payment has an unknown outcome: it is checked, not paid again. */
  | { kind: "check"; payment: RewardPayment; earlierVersion: boolean }
  /** Another hunter was paid (`certain`) or may have been: paying here pays a second reward. */
  | { kind: "paid-elsewhere"; hunter: string; certain: boolean };

export interface RewardFacts {
  /** This install's payments of the bounty. */
  payments: readonly RewardPayment[];
  /** The hunter of the bounty's payment under way in this run. */
  running?: string;
  /** The applications the receipts on the relays show paid. */
  receipts: readonly PaidApplication[];
}

export function rewardOffer(
  { payments, running, receipts }: RewardFacts,
  application: { id: string; pubkey: string },
): RewardOffer {
  const hunter = application.pubkey;
  if (running === hunter) return { kind: "paying" };
  const receipt = receipts.find((found) => found.hunter === hunter);
  const own = payments.find((payment) => payment.hunter === hunter);
  if (receipt || own?.state === "paid") {
    const paidId = own?.state === "paid" ? own.applicationId : receipt!.applicationId;
    return { kind: "complete", earlierVersion: paidId !== application.id };
  }
  if (own && mayHaveMoved(own))
    return { kind: "check", payment: own, earlierVersion: own.applicationId !== application.id };

  const paidElsewhere = receipts[0]?.hunter ?? payments.find((payment) => payment.state === "paid")?.hunter;
  if (paidElsewhere) return { kind: "paid-elsewhere", hunter: paidElsewhere, certain: true };
  const maybeElsewhere = running ?? payments.find(mayHaveMoved)?.hunter;
  if (maybeElsewhere) return { kind: "paid-elsewhere", hunter: maybeElsewhere, certain: false };
  return { kind: "pay" };
}
