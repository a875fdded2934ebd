// What an invoice from the hunter's Lightning service must be before it is
// paid: for exactly the zap's amount, committed to our zap request (its
// description hash is the SHA-256 of the request text we sent, NIP-57), and
// still payable. A broken or hostile service must not get another amount.
import { decode, type DecodedInvoice } from "light-bolt11-decoder";
import { sha256Hex } from "@/shared/events";
import { ZapFailure } from "./zap-failure";

// BOLT11: an invoice without an expiry field expires after an hour.
const DEFAULT_EXPIRY_SECONDS = 3600;
const NOTHING_PAID = "Nothing was paid.";

export interface ExpectedInvoice {
  amountMsat: string;
  zapRequestText: string;
  nowMs?: number;
}

function field(invoice: DecodedInvoice, name: string): unknown {
  return (invoice.sections as { name: string; value?: unknown }[]).find((section) => section.name === name)?.value;
}

const refuse = (problem: string) => new ZapFailure(`${problem} ${NOTHING_PAID}`);

export interface CheckedInvoice {
  paymentHash: string;
  /** Milliseconds since the epoch. */
  expiresAt: number;
}

/** The invoice's payment hash and expiry when it passes every check; a ZapFailure naming the problem otherwise. */
export function checkZapInvoice(
  invoice: string,
  { amountMsat, zapRequestText, nowMs = Date.now() }: ExpectedInvoice,
): CheckedInvoice {
  let decoded: DecodedInvoice;
  try {
    decoded = decode(invoice);
  } catch (error) {
    throw new ZapFailure(`The Lightning service answered with an invoice that cannot be read. ${NOTHING_PAID}`, {
      cause: error,
    });
  }
  const amount = field(decoded, "amount");
  if (typeof amount !== "string") throw refuse("The invoice names no amount.");
  if (amount !== amountMsat) {
    throw refuse(`The invoice asks for ${amount} millisatoshis instead of the ${amountMsat} of this zap.`);
  }
  if (field(decoded, "description_hash") !== sha256Hex(zapRequestText)) {
    throw refuse("The invoice is not for this zap request: its description hash differs.");
  }
  const timestamp = field(decoded, "timestamp");
  const expiry = field(decoded, "expiry");
  const expiresAt = (Number(timestamp) + (typeof expiry === "number" ? expiry : DEFAULT_EXPIRY_SECONDS)) * 1000;
  if (!(expiresAt > nowMs)) throw refuse("The invoice has expired.");
  const paymentHash = field(decoded, "payment_hash");
  if (typeof paymentHash !== "string" || !/^[0-9a-f]{64}$/.test(paymentHash))
    throw refuse("The invoice has no payment hash.");
  return { paymentHash, expiresAt };
}
