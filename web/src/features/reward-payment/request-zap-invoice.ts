// Asking the recipient's Lightning service for the invoice of one zap: the
// zap request signed through the signer, the callback found, the invoice
// fetched and checked. Nothing is paid here.
import type { NostrEvent } from "nostr-tools";
import { SigningFailure } from "@/shared/bridge";
import { signEventAs } from "@/shared/events";
import { checkZapInvoice } from "./invoice-check";
import { fetchZapCallback, fetchZapInvoice } from "./lnurl-fetch";
import { ZapFailure } from "./zap-failure";
import { buildZapRequest, isZapAmount, millisatoshis, zapRequestText } from "./zap-request";

export interface ZapInvoiceRequest {
  relays: readonly string[];
  /** The signed-in key that pays: its receipt counts only when the zap request is signed in its name. */
  payer: string;
  recipientMetadata: NostrEvent;
  eventId: string;
  /** Whole satoshis. */
  amount: number;
  content: string;
}

/** An invoice that passed the checks, with what its receipt must show. */
export interface ZapInvoice {
  invoice: string;
  paymentHash: string;
  /** Milliseconds since the epoch. */
  expiresAt: number;
  amountMsat: string;
  zapRequest: NostrEvent;
  /** The key that signs the recipient service's zap receipts. */
  nostrPubkey: string;
}

export async function requestZapInvoice({
  relays,
  payer,
  recipientMetadata,
  eventId,
  amount,
  content,
}: ZapInvoiceRequest): Promise<ZapInvoice> {
  if (!isZapAmount(amount)) throw new ZapFailure(undefined, { cause: `no zap amount: ${amount}` });
  const unsigned = buildZapRequest({ recipientPubkey: recipientMetadata.pubkey, eventId, amount, relays, content });
  const zapRequest = await signEventAs(unsigned, payer);
  if (zapRequest instanceof SigningFailure) throw new ZapFailure(undefined, { cause: zapRequest });
  const { callback, nostrPubkey } = await fetchZapCallback(recipientMetadata);
  const invoice = await fetchZapInvoice(callback, zapRequest);
  const amountMsat = millisatoshis(amount);
  const { paymentHash, expiresAt } = checkZapInvoice(invoice, {
    amountMsat,
    zapRequestText: zapRequestText(zapRequest),
  });
  return { invoice, paymentHash, expiresAt, amountMsat, zapRequest, nostrPubkey };
}
