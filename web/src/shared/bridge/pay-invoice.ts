// The bridge command "pay_invoice": the signer pays one invoice and the
// command resolves only once the signer reports it paid. The signer answers
// the same invoice asked again from what it knows (never paying twice), so
// asking again is how a payment of unknown outcome is checked. A rejection
// reads as one of three kinds: money may have moved; the invoice is proven
// not paid; or this call was refused and sent nothing, which tells nothing
// of an earlier call with the same invoice.
import { invokeCommand, SHELL_MISSING } from "./invoke";

const COMMAND = "pay_invoice";
/** How the signer begins the reason of a payment that may have gone through. */
export const PAYMENT_STATUS_UNKNOWN = "payment status unknown";
/** How the signer begins the reason of an invoice proven not paid. */
export const PAYMENT_NOT_PAID = "not paid";

export type PaymentFailureKind = "unknown" | "not paid" | "refused";

// The rejection texts this page recognises; any other text may have been
// written after the payment went out, so it reads as an unknown outcome.
type Reading = "signer's reason" | "refused";
const REJECTIONS: readonly { text: string; whole: boolean; reading: Reading }[] = [
  // The signer's own words, read by how they begin.
  { text: `${COMMAND}: ErrorPaymentFailed: `, whole: false, reading: "signer's reason" },
  { text: `${COMMAND}: ErrorMalformedInvoice`, whole: true, reading: "refused" },
  { text: `${COMMAND}: UdsClientError(ServerNotRunning)`, whole: true, reading: "refused" },
  { text: `${COMMAND}: ServerError(Rejected)`, whole: true, reading: "refused" },
  { text: `command ${COMMAND} not found`, whole: true, reading: "refused" },
  { text: "invalid args ", whole: false, reading: "refused" },
  { text: SHELL_MISSING, whole: true, reading: "refused" },
];

/** A payment the signer did not report paid, with what its answer proves. */
export class PaymentFailure extends Error {
  constructor(
    readonly reason: string,
    readonly kind: PaymentFailureKind,
  ) {
    super(reason);
    this.name = "PaymentFailure";
  }

  /** Money may have moved. */
  get unknown(): boolean {
    return this.kind === "unknown";
  }
}

function signerReasonKind(reason: string): PaymentFailureKind {
  if (reason.startsWith(PAYMENT_STATUS_UNKNOWN)) return "unknown";
  if (reason.startsWith(PAYMENT_NOT_PAID)) return "not paid";
  return "refused";
}

export function readPaymentRejection(rejection: unknown): PaymentFailure {
  const text = String(rejection);
  const known = REJECTIONS.find(({ text: pattern, whole }) => (whole ? text === pattern : text.startsWith(pattern)));
  if (!known) return new PaymentFailure(`${PAYMENT_STATUS_UNKNOWN}: ${text}`, "unknown");
  if (known.reading === "refused") return new PaymentFailure(text, "refused");
  const reason = text.slice(known.text.length);
  return new PaymentFailure(reason, signerReasonKind(reason));
}

/** Resolves once the signer reports the invoice paid; rejects with a PaymentFailure otherwise. */
export async function payInvoice(invoice: string): Promise<void> {
  try {
    await invokeCommand(COMMAND, { payInvoiceRequest: { invoice } });
  } catch (rejection) {
    throw readPaymentRejection(rejection);
  }
}
