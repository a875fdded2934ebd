// "Check payment": a payment of unknown outcome is resolved, not paid again.
// Its receipt is looked for on the relays; without one the signer is asked
// about the same invoice, which it answers from what it and the wallet know
// without ever sending the payment a second time.
import { PaymentFailure } from "@/shared/bridge";
import { bountyAddress, type BountyEvent } from "@/shared/model";
import { beginChecking, beginPayment, endChecking, endPayment } from "./payment-activity";
import { fileReceipts, receiptCheck, receiptQuery } from "./reward-receipts";
import type { RewardPayment } from "./reward-ledger";
import { useRewardLedger } from "./reward-ledger";
import { askSigner, watchReceipt } from "./zap-payment";

export type CheckOutcome =
  { kind: "paid"; byReceipt: boolean } | { kind: "not paid"; reason: string } | { kind: "unknown"; reason: string };

// A relay that stays silent costs one query's wait, not the check.
async function receiptsOf(relays: readonly string[], payment: RewardPayment, poster: string) {
  try {
    return (await receiptQuery(relays, payment)()).filter(receiptCheck(payment, poster));
  } catch (error) {
    console.error("zap receipt query failed", error);
    return [];
  }
}

async function check(
  relays: readonly string[],
  address: string,
  payment: RewardPayment,
  poster: string,
): Promise<CheckOutcome> {
  const receipts = await receiptsOf(relays, payment, poster);
  if (receipts.length > 0) {
    fileReceipts(payment.applicationId, receipts);
    useRewardLedger.getState().write(address, { ...payment, state: "paid", at: Date.now(), reason: undefined });
    return { kind: "paid", byReceipt: true };
  }
  const outcome = await askSigner(address, payment, true);
  if (outcome instanceof PaymentFailure)
    return { kind: outcome.unknown ? "unknown" : "not paid", reason: outcome.reason };
  // Paid: its receipt, once it shows, is filed for the "Paid" label.
  void watchReceipt(relays, payment, poster);
  return { kind: "paid", byReceipt: false };
}

/** Resolves the bounty's payment of unknown outcome; undefined when another payment of the bounty is under way. */
export async function checkPayment(
  relays: readonly string[],
  bounty: BountyEvent,
  payment: RewardPayment,
): Promise<CheckOutcome | undefined> {
  const address = bountyAddress(bounty);
  if (!beginPayment(address, payment.hunter)) return undefined;
  beginChecking(address);
  try {
    return await check(relays, address, payment, bounty.pubkey);
  } finally {
    endChecking(address);
    endPayment(address);
  }
}
