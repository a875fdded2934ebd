// Having the signer pay an invoice through the shell's "pay_invoice", which
// resolves only when the signer reports the payment made. A rejection is
// read for whether money may still have moved: only an answer that says
// nothing was sent counts as a plain failure.
import { invokeCommand, SHELL_MISSING } from "@/shared/bridge";

const COMMAND = "pay_invoice";
const PAYMENT_FAILED = `${COMMAND}: ErrorPaymentFailed: `;
/** How the signer begins the reason of a payment that may still go through. */
export const UNKNOWN_STATUS = "payment status unknown";

// Rejections that mean the request never reached a wallet.
const NOTHING_SENT = [
  `${COMMAND}: ErrorMalformedInvoice`,
  `${COMMAND}: UdsClientError(ServerNotRunning)`,
  `${COMMAND}: ServerError(Rejected)`,
  `command ${COMMAND} not found`,
  SHELL_MISSING,
];

/** A payment that was refused, or whose outcome is unknown. */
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
  if (text.startsWith(PAYMENT_FAILED)) {
    const reason = text.slice(PAYMENT_FAILED.length);
    return new PaymentFailure(reason, reason.startsWith(UNKNOWN_STATUS));
  }
  if (NOTHING_SENT.includes(text) || text.startsWith("invalid args ")) return new PaymentFailure(text, false);
  // The signer may have sent the payment before its answer was lost.
  return new PaymentFailure(`${UNKNOWN_STATUS}: ${text}`, true);
}

/** Resolves once the signer reports the invoice paid; rejects with a PaymentFailure otherwise. */
export async function payInvoice(invoice: string): Promise<void> {
  try {
    await invokeCommand(COMMAND, { payInvoiceRequest: { invoice } });
  } catch (rejection) {
    throw readPaymentRejection(rejection);
  }
}
