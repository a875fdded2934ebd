// Whether a zap receipt shows that the bounty's poster paid an application.
// Anyone can publish a kind-9735 event naming any id, so a receipt counts
// only when the zap request inside it is signed by the poster and names the
// application (NIP-57: the receipt's "description" is that request).
import type { NostrEvent } from "nostr-tools";
import { validateEvent, verifyEvent } from "nostr-tools/pure";
import { getTagValue } from "@/shared/events";
import { ZAP_RECEIPT_KIND, ZAP_REQUEST_KIND } from "./kinds";

/**
 * A payment we made ourselves, which its receipt must match exactly: signed
 * by the `nostrPubkey` of the payee's Lightning address server, carrying the
 * invoice that was paid and embedding our own signed zap request.
 */
export interface ZapWeMade {
  issuer: string;
  invoice: string;
  zapRequestId: string;
}

function parseZapRequest(text: string | undefined): NostrEvent | undefined {
  if (!text) return undefined;
  try {
    const value: unknown = JSON.parse(text);
    return value && typeof value === "object" && !Array.isArray(value) ? (value as NostrEvent) : undefined;
  } catch {
    return undefined;
  }
}

function matchesOurZap(receipt: NostrEvent, request: NostrEvent, zap: ZapWeMade): boolean {
  // Invoices are case-insensitive bech32 text.
  const invoice = getTagValue("bolt11", receipt)?.toLowerCase();
  return receipt.pubkey === zap.issuer && invoice === zap.invoice.toLowerCase() && request.id === zap.zapRequestId;
}

export function isPaymentReceipt(
  receipt: NostrEvent,
  applicationId: string,
  posterPubkey: string,
  zap?: ZapWeMade,
): boolean {
  if (receipt.kind !== ZAP_RECEIPT_KIND || getTagValue("e", receipt) !== applicationId) return false;
  const request = parseZapRequest(getTagValue("description", receipt));
  if (!request || request.kind !== ZAP_REQUEST_KIND || request.pubkey !== posterPubkey) return false;
  // Only a well-formed request has tags that can be read safely.
  if (!validateEvent(request) || getTagValue("e", request) !== applicationId) return false;
  if (zap && !matchesOurZap(receipt, request, zap)) return false;
  try {
    return verifyEvent(request);
  } catch {
    return false;
  }
}

/** An application a receipt shows the poster paid, and its author, the hunter paid. */
export interface PaidApplication {
  applicationId: string;
  hunter: string;
}

/**
 * The applications of a bounty that receipts show its poster paid, in the
 * order of `applications`; `receiptsOf` gives the receipts found under one
 * application's id.
 */
export function paidApplications(
  applications: readonly NostrEvent[],
  receiptsOf: (applicationId: string) => readonly NostrEvent[] | undefined,
  posterPubkey: string,
): PaidApplication[] {
  return applications
    .filter((application) =>
      receiptsOf(application.id)?.some((receipt) => isPaymentReceipt(receipt, application.id, posterPubkey)),
    )
    .map((application) => ({ applicationId: application.id, hunter: application.pubkey }));
}
