// The bridge command "pay_invoice": the signer pays one invoice and the
// command resolves only once the signer reports it paid. The signer answers
// the same invoice asked again from what it knows (never paying twice), so
// asking again is how a payment of unknown outcome is checked. A rejection
// counts as "not paid" only when its text proves that nothing was sent.
import { invokeCommand, SHELL_MISSING } from "./invoke";

const COMMAND = "pay_invoice";
/** How the signer begins the reason of a payment that may have gone through. */
export const PAYMENT_STATUS_UNKNOWN = "payment status unknown";

// The rejection texts this page recognises; any other text may have been
// written after the payment went out, so it reads as an unknown outcome.
type Reading = "signer's reason" | "not paid";
const REJECTIONS: readonly { text: string; whole: boolean; reading: Reading }[] = [
  // The signer's own words: unknown when they begin with PAYMENT_STATUS_UNKNOWN.
  { text: `${COMMAND}: ErrorPaymentFailed: `, whole: false, reading: "signer's reason" },
  { text: `${COMMAND}: ErrorMalformedInvoice`, whole: true, reading: "not paid" },
  { text: `${COMMAND}: UdsClientError(ServerNotRunning)`, whole: true, reading: "not paid" },
  { text: `${COMMAND}: ServerError(Rejected)`, whole: true, reading: "not paid" },
  { text: `command ${COMMAND} not found`, whole: true, reading: "not paid" },
  { text: "invalid args ", whole: false, reading: "not paid" },
  { text: SHELL_MISSING, whole: true, reading: "not paid" },
];

/** A payment the signer did not report paid: proven not made, or of unknown outcome. */
export class PaymentFailure extends Error {
  constructor(
    readonly reason: string,
    readonly unknown: boolean,
  ) {
    super(reason);
    this.name = "PaymentFailure";
  }
}

export function readPaymentRejection(rejection: unknown): PaymentFailure {
  const text = String(rejection);
  const known = REJECTIONS.find(({ text: pattern, whole }) => (whole ? text === pattern : text.startsWith(pattern)));
  if (!known) return new PaymentFailure(`${PAYMENT_STATUS_UNKNOWN}: ${text}`, true);
  if (known.reading === "not paid") return new PaymentFailure(text, false);
  const reason = text.slice(known.text.length);
  return new PaymentFailure(reason, reason.startsWith(PAYMENT_STATUS_UNKNOWN));
}

/** Resolves once the signer reports the invoice paid; rejects with a PaymentFailure otherwise. */
export async function payInvoice(invoice: string): Promise<void> {
  try {
    await invokeCommand(COMMAND, { payInvoiceRequest: { invoice } });
  } catch (rejection) {
    throw readPaymentRejection(rejection);
  }
}
