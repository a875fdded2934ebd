// Receipts on the relays as evidence of a reward payment: those of the
// bounty's applications (looked for before the pay dialog, so a payment made
// on another install or before local storage was cleared counts), and the
// receipt of one payment of ours. Found receipts are filed where the "Paid"
// label reads, so the label and the buttons tell the same.
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, putFirst, RELATED_PREFIX, useEventCache } from "@/shared/cache";
import {
  isPaymentReceipt,
  paidApplications,
  ZAP_RECEIPT_KIND,
  type ApplicationEvent,
  type PaidApplication,
} from "@/shared/model";
import type { RewardPayment } from "./reward-ledger";

async function queryReceipts(relays: readonly string[], applicationIds: string[]): Promise<NostrEvent[]> {
  if (applicationIds.length === 0) return [];
  return (await useEventCache.getState().pool.query(relays, { kinds: [ZAP_RECEIPT_KIND], "#e": applicationIds }))
    .events;
}

/** Files receipts under the application they name, where its "Paid" label reads. */
export function fileReceipts(applicationId: string, receipts: readonly NostrEvent[]): void {
  const key = cacheKeys.related(RELATED_PREFIX.zapReceipts, applicationId);
  for (const receipt of receipts) putFirst(key, receipt);
}

/** The bounty's applications that receipts on the relays show the poster paid. */
export async function findPaidApplications(
  relays: readonly string[],
  applications: readonly ApplicationEvent[],
  poster: string,
): Promise<PaidApplication[]> {
  const found = await queryReceipts(
    relays,
    applications.map((application) => application.id),
  );
  const receiptsOf = (id: string) => found.filter((receipt) => isPaymentReceipt(receipt, id, poster));
  const paid = paidApplications(applications, receiptsOf, poster);
  for (const { applicationId } of paid) fileReceipts(applicationId, receiptsOf(applicationId));
  return paid;
}

/**
 * Only a receipt for this payment counts: of the poster's zap request for
 * the application and, when the invoice is known, by the hunter's service,
 * for that invoice and embedding that very request.
 */
export function receiptCheck(payment: RewardPayment, poster: string): (event: NostrEvent) => boolean {
  const zap = payment.invoice && {
    issuer: payment.invoice.issuer,
    invoice: payment.invoice.invoice,
    zapRequestId: payment.invoice.zapRequestId,
  };
  return (event) => isPaymentReceipt(event, payment.applicationId, poster, zap);
}

/** One query of the relays for the receipts of one payment. */
export function receiptQuery(relays: readonly string[], payment: RewardPayment): () => Promise<NostrEvent[]> {
  return () => queryReceipts(relays, [payment.applicationId]);
}
