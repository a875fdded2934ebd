// The zap receipt (NIP-57 kind 9735) an LNURL server publishes once the
// invoice of a zap request is paid.
import { finalizeEvent } from "nostr-tools";
import { receiptTagsOf } from "./zap-request.mjs";

export const ZAP_RECEIPT_KIND = 9735;

/** `description` is the zap request text exactly as received, whose SHA-256 the invoice carries. */
export function buildZapReceipt({ zapRequest, description, invoice, preimage, paidAt, secretKey }) {
  const tags = [
    ...receiptTagsOf(zapRequest),
    ["bolt11", invoice],
    ["description", description],
    ["preimage", preimage],
  ];
  return finalizeEvent({ kind: ZAP_RECEIPT_KIND, created_at: paidAt, content: "", tags }, secretKey);
}
