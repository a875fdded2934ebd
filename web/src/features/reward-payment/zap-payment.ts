// One zap of one event, from the request for an invoice to the receipt.
// The invoice is checked before it is paid; the signer is asked to pay it
// and its answer awaited: a receipt watch runs meanwhile, but the zap ends
// as paid only when the signer says so. The flow runs outside any screen,
// so leaving the page neither stops it nor loses its outcome.
import { useCallback } from "react";
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, putFirst, RELATED_PREFIX, useEventCache } from "@/shared/cache";
import { isPaymentReceipt, ZAP_RECEIPT_KIND } from "@/shared/model";
import { profileContent } from "@/shared/profiles";
import { payRequestTarget } from "./lnurl-pay";
import { payInvoice, PaymentFailure } from "./pay-invoice";
import { watchZapReceipts } from "./receipt-watch";
import { requestZapInvoice, type ZapInvoice } from "./request-zap-invoice";
import { beginZap, endZap, setZapInvoice, useActivity, type ZapStatus } from "./zap-activity";
import { ZapFailure } from "./zap-failure";
import { useZapLedger } from "./zap-ledger";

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
  /** Whole satoshis. */
  amount: number;
  recipientMetadata: NostrEvent;
  eventId: string;
  content: string;
  initialDelay?: number;
  retryInterval?: number;
}

// Only a receipt by the recipient's service, for the invoice we paid and
// embedding our own zap request, counts for this zap.
function receiptCheck(eventId: string, { zapRequest, nostrPubkey, invoice }: ZapInvoice) {
  const zap = { issuer: nostrPubkey, invoice, zapRequestId: zapRequest.id };
  return (event: NostrEvent) => isPaymentReceipt(event, eventId, zapRequest.pubkey, zap);
}

// Filed where the "Paid" label of the event reads, so it shows at once.
function fileReceipts(eventId: string, receipts: NostrEvent[]): void {
  const key = cacheKeys.related(RELATED_PREFIX.zapReceipts, eventId);
  for (const receipt of receipts) putFirst(key, receipt);
}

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

async function obtainInvoice(relays: readonly string[], options: ZapOptions): Promise<ZapInvoice | ZapFailure> {
  if (!hasLightningAddress(options.recipientMetadata)) return new ZapFailure();
  try {
    return await requestZapInvoice({ relays, ...options });
  } catch (error) {
    if (error instanceof ZapFailure) return error;
    console.error("zap failed", error);
    return new ZapFailure(undefined, { cause: error });
  }
}

async function runZap(relays: readonly string[], options: ZapOptions): Promise<void> {
  const { eventId, initialDelay = INITIAL_DELAY_MS, retryInterval = RETRY_INTERVAL_MS } = options;
  const ledger = useZapLedger.getState();
  const obtained = await obtainInvoice(relays, options);
  if (obtained instanceof ZapFailure) return options.onPaymentFailure(obtained);
  const { invoice, paymentHash, amountMsat } = obtained;
  setZapInvoice(eventId, invoice);

  const earlier = ledger.zaps[eventId];
  ledger.write(eventId, { state: "paying", paymentHash, amountMsat, at: Date.now() });
  const watch = watchZapReceipts({
    query: async () => (await useEventCache.getState().pool.query(relays, { kinds: [ZAP_RECEIPT_KIND], "#e": [eventId] })).events,
    isReceipt: receiptCheck(eventId, obtained),
    initialDelay,
    retryInterval,
  });
  try {
    await payInvoice(invoice);
  } catch (error) {
    watch.stop();
    const failure = error instanceof PaymentFailure ? error : new PaymentFailure(String(error), true);
    if (failure.unknown) ledger.write(eventId, { state: "unknown", paymentHash, amountMsat, at: Date.now(), reason: failure.reason });
    // Nothing went out this time; an earlier payment of unknown outcome still may have.
    else if (earlier) ledger.write(eventId, earlier);
    else ledger.forget(eventId);
    return options.onPaymentFailure(failure);
  }
  ledger.write(eventId, { state: "paid", paymentHash, amountMsat, at: Date.now() });
  options.onPaymentSuccess({ invoice, paymentHash });

  const receipts = await watch.outcome;
  if (receipts.length === 0) return options.onNoZapReceipts();
  fileReceipts(eventId, receipts);
  options.onZapReceipts(receipts);
}

/**
 * Runs one zap; resolves once it has reported its one outcome. An event
 * that this install has paid is never zapped again, and one with a zap
 * under way is not zapped a second time meanwhile.
 */
export async function zap(relays: readonly string[], options: ZapOptions): Promise<void> {
  const { eventId } = options;
  if (useZapLedger.getState().zaps[eventId]?.state === "paid") {
    console.error("refusing to pay an event a second time", eventId);
    return;
  }
  if (!beginZap(eventId)) return;
  try {
    await runZap(relays, options);
  } finally {
    endZap(eventId);
  }
}

export interface ZapPayment {
  /** "pending" from the start of a zap until its outcome; "idle" otherwise. */
  status: ZapStatus;
  /** The last invoice obtained for the event (empty at first). */
  sendPaymentResponse: string;
  zap: (options: Omit<ZapOptions, "eventId">) => Promise<void>;
}

/** The zap of one event with the given relays (the zap request's and the receipt watch's). */
export function useZapPayment(relays: readonly string[], eventId: string): ZapPayment {
  const pending = useActivity((s) => s.zapping[eventId] === true);
  const sendPaymentResponse = useActivity((s) => s.invoices[eventId] ?? "");
  const start = useCallback((options: Omit<ZapOptions, "eventId">) => zap(relays, { ...options, eventId }), [relays, eventId]);
  return { status: pending ? "pending" : "idle", sendPaymentResponse, zap: start };
}
