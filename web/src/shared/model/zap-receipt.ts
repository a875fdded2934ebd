// Whether a zap receipt shows that the bounty's poster paid an application.
// Anyone can publish a kind-9735 event naming any id, so a receipt counts
// only when the zap request inside it is signed by the poster and names the
// application (NIP-57: the receipt's "description" is that request).
import { validateEvent, verifyEvent, type NostrEvent } from "nostr-tools";
import { getTagValue } from "@/shared/events";
import { ZAP_RECEIPT_KIND, ZAP_REQUEST_KIND } from "./kinds";

function parseZapRequest(text: string | undefined): NostrEvent | undefined {
  if (!text) return undefined;
  try {
    const value: unknown = JSON.parse(text);
    return value && typeof value === "object" && !Array.isArray(value) ? (value as NostrEvent) : undefined;
  } catch {
    return undefined;
  }
}

export function isPaymentReceipt(receipt: NostrEvent, applicationId: string, posterPubkey: string): boolean {
  if (receipt.kind !== ZAP_RECEIPT_KIND || getTagValue("e", receipt) !== applicationId) return false;
  const request = parseZapRequest(getTagValue("description", receipt));
  if (!request || request.kind !== ZAP_REQUEST_KIND || request.pubkey !== posterPubkey) return false;
  // Only a well-formed request has tags that can be read safely.
  if (!validateEvent(request) || getTagValue("e", request) !== applicationId) return false;
  try {
    return verifyEvent(request);
  } catch {
    return false;
  }
}
