// The zap that pays a bounty's reward to one application's author, from
// the invoice to the receipt. The invoice is checked before it is paid; the
// signer is asked to pay it and its answer awaited; only then does the
// receipt watch start, so a slow wallet does not outlast it. A payment of
// this hunter whose invoice is still valid is asked again with that same
// invoice: the signer answers it from what it knows and never pays one
// twice. The flow runs outside any screen, so leaving the page neither
// stops it nor loses its outcome.
import type { NostrEvent } from "nostr-tools";
import { payInvoice, PAYMENT_STATUS_UNKNOWN, PaymentFailure } from "@/shared/bridge";
import { bountyAddress, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { profileContent } from "@/shared/profiles";
import { payRequestTarget } from "./lnurl-pay";
import { beginPayment, endPayment } from "./payment-activity";
import { fileReceipts, receiptCheck, receiptQuery } from "./reward-receipts";
import { mayHaveMoved, paymentTo, useRewardLedger, type RewardPayment } from "./reward-ledger";
import { watchZapReceipts } from "./receipt-watch";
import { requestZapInvoice } from "./request-zap-invoice";
import { ZapFailure } from "./zap-failure";

export const INITIAL_DELAY_MS = 100;
export const RETRY_INTERVAL_MS = 1000;

export interface PaidZap {
  invoice: string;
  paymentHash: string;
}

export interface ZapCallbacks {
  /** The signer reports the invoice paid. */
  onPaymentSuccess: (paid: PaidZap) => void;
  /** Nothing was paid (a ZapFailure), or the signer did not pay or cannot tell (a PaymentFailure). */
  onPaymentFailure: (failure: ZapFailure | PaymentFailure) => void;
  /** After the payment: its receipts were found. */
  onZapReceipts: (receipts: NostrEvent[]) => void;
  /** After the payment: no receipt within the watch. */
  onNoZapReceipts: () => void;
}

export interface ZapOptions extends ZapCallbacks {
  bounty: BountyEvent;
  /** The zapped application; its author is paid. */
  application: ApplicationEvent;
  /** Whole satoshis. */
  amount: number;
  recipientMetadata: NostrEvent;
  content: string;
  /** The poster confirmed paying although another payment of the bounty may have moved money. */
  secondReward?: boolean;
  initialDelay?: number;
  retryInterval?: number;
}

type Timing = Pick<ZapOptions, "initialDelay" | "retryInterval">;

function hasLightningAddress(recipientMetadata: NostrEvent): boolean {
  if (!recipientMetadata.content) {
    console.log("recipient profile not found");
    return false;
  }
  if (!payRequestTarget(profileContent(recipientMetadata))) {
    console.log("lud16 not found");
    return false;
  }
  return true;
}

async function newPayment(relays: readonly string[], options: ZapOptions): Promise<RewardPayment | ZapFailure> {
  const { application, bounty, recipientMetadata, amount, content } = options;
  if (!hasLightningAddress(recipientMetadata)) return new ZapFailure();
  try {
    const obtained = await requestZapInvoice({
      relays,
      payer: bounty.pubkey,
      recipientMetadata,
      eventId: application.id,
      amount,
      content,
    });
    return {
      state: "paying",
      applicationId: application.id,
      hunter: application.pubkey,
      paymentHash: obtained.paymentHash,
      amountMsat: obtained.amountMsat,
      at: Date.now(),
      invoice: {
        invoice: obtained.invoice,
        expiresAt: obtained.expiresAt,
        zapRequestId: obtained.zapRequest.id,
        issuer: obtained.nostrPubkey,
      },
    };
  } catch (error) {
    if (error instanceof ZapFailure) return error;
    console.error("zap failed", error);
    return new ZapFailure(undefined, { cause: error });
  }
}

const isValid = (payment: RewardPayment | undefined, nowMs = Date.now()) =>
  payment?.invoice !== undefined && payment.invoice.expiresAt > nowMs;

// What a failed call proves of the payment: a refusal of this call (no
// signer, declined, over the budget) says nothing of an earlier call with
// the same invoice, which may have paid it.
function afterEarlierCall(failure: PaymentFailure, mayHavePaid: boolean): PaymentFailure {
  if (failure.kind !== "refused" || !mayHavePaid) return failure;
  return new PaymentFailure(
    `${PAYMENT_STATUS_UNKNOWN}: the signer could not be asked about the earlier payment (${failure.reason})`,
    "unknown",
  );
}

/**
 * Asks the signer to pay the payment's invoice and writes down its answer:
 * "paid", or the failure (unknown, or not paid). `mayHavePaid`: the invoice
 * may have gone out before, so only a proof turns it into "not paid".
 */
export async function askSigner(
  address: string,
  payment: RewardPayment,
  mayHavePaid: boolean,
): Promise<"paid" | PaymentFailure> {
  const ledger = useRewardLedger.getState();
  if (!payment.invoice)
    return new PaymentFailure(`${PAYMENT_STATUS_UNKNOWN}: this install kept no invoice of the payment`, "unknown");
  ledger.write(address, { ...payment, state: "paying", at: Date.now(), reason: undefined });
  try {
    await payInvoice(payment.invoice.invoice);
  } catch (error) {
    const read =
      error instanceof PaymentFailure
        ? error
        : new PaymentFailure(`${PAYMENT_STATUS_UNKNOWN}: ${String(error)}`, "unknown");
    const failure = afterEarlierCall(read, mayHavePaid);
    ledger.write(address, {
      ...payment,
      state: failure.unknown ? "unknown" : "failed",
      at: Date.now(),
      reason: failure.reason,
    });
    return failure;
  }
  ledger.write(address, { ...payment, state: "paid", at: Date.now(), reason: undefined });
  return "paid";
}

/** Watches for the receipt of a payment the signer reported paid; files what it finds. */
export function watchReceipt(relays: readonly string[], payment: RewardPayment, poster: string, timing: Timing = {}) {
  const watch = watchZapReceipts({
    query: receiptQuery(relays, payment),
    isReceipt: receiptCheck(payment, poster),
    initialDelay: timing.initialDelay ?? INITIAL_DELAY_MS,
    retryInterval: timing.retryInterval ?? RETRY_INTERVAL_MS,
  });
  return watch.outcome.then((receipts) => {
    fileReceipts(payment.applicationId, receipts);
    return receipts;
  });
}

async function report(
  relays: readonly string[],
  outcome: "paid" | PaymentFailure,
  payment: RewardPayment,
  options: ZapOptions,
) {
  if (outcome !== "paid") return options.onPaymentFailure(outcome);
  options.onPaymentSuccess({ invoice: payment.invoice?.invoice ?? "", paymentHash: payment.paymentHash });
  const receipts = await watchReceipt(relays, payment, options.bounty.pubkey, options);
  if (receipts.length === 0) return options.onNoZapReceipts();
  options.onZapReceipts(receipts);
}

async function runZap(relays: readonly string[], options: ZapOptions): Promise<void> {
  const address = bountyAddress(options.bounty);
  const earlier = paymentTo(useRewardLedger.getState().rewards[address], options.application.pubkey);
  // An expired invoice that may have been paid is replaced only once the signer reports it not paid.
  if (earlier?.invoice && mayHaveMoved(earlier) && !isValid(earlier)) {
    const outcome = await askSigner(address, earlier, true);
    if (outcome === "paid" || outcome.unknown) return report(relays, outcome, earlier, options);
  }
  const reused = isValid(earlier) ? earlier : undefined;
  const payment = reused ?? (await newPayment(relays, options));
  if (payment instanceof ZapFailure) return options.onPaymentFailure(payment);
  return report(
    relays,
    await askSigner(address, payment, reused !== undefined && mayHaveMoved(reused)),
    payment,
    options,
  );
}

/** Why this zap must not run now, or nothing. */
function refusal({ bounty, application, secondReward }: ZapOptions): string | undefined {
  const payments = useRewardLedger.getState().rewards[bountyAddress(bounty)] ?? [];
  const hunter = application.pubkey;
  if (paymentTo(payments, hunter)?.state === "paid") return "this hunter was paid the reward already";
  // A payment with its invoice kept is asked again, never paid twice; any other may have moved money.
  const mayHavePaid = payments.some(
    (payment) => mayHaveMoved(payment) && (payment.hunter !== hunter || !payment.invoice),
  );
  if (mayHavePaid && !secondReward) return "the reward may have been paid already and a second one was not confirmed";
  return undefined;
}

/**
 * Runs one zap of the reward; resolves once it has reported its one
 * outcome. A hunter this install has paid is never zapped again, a second
 * reward only when confirmed, and a bounty with a payment under way not a
 * second time meanwhile.
 */
export async function zap(relays: readonly string[], options: ZapOptions): Promise<void> {
  const refused = refusal(options);
  if (refused) {
    console.error("refusing to pay", refused);
    return;
  }
  const address = bountyAddress(options.bounty);
  if (!beginPayment(address, options.application.pubkey)) return;
  try {
    await runZap(relays, options);
  } finally {
    endPayment(address);
  }
}
