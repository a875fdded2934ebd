// What a person is told when signing or paying failed: a heading, a
// sentence, and the technical text for "Details". Every screen shows these,
// so one failure reads the same wherever it happens.
import { PaymentFailure } from "./pay-invoice";
import { SigningFailure, type SigningFailureKind } from "./signing-failure";

export interface FailureNotice {
  title: string;
  description: string;
  /** The technical text, shown only on request. */
  details?: string;
  /** The remedy is signing in again with the signer's key. */
  signInAgain?: boolean;
}

export const DIFFERENT_KEY_TEXT = "Your signer holds a different key than the one you signed in with";
export const PAYMENT_UNKNOWN_TITLE = "Payment status unknown";
export const PAYMENT_FAILED_TITLE = "Payment failed";

const SIGNING: Record<SigningFailureKind, Omit<FailureNotice, "details">> = {
  "different key": {
    title: "Signed in with another key",
    description: `${DIFFERENT_KEY_TEXT}. Sign in again to use the signer's key; nothing was signed.`,
    signInAgain: true,
  },
  refused: { title: "Signature refused", description: "Your signer refused to sign, so nothing was published." },
  "no signer": {
    title: "Signer not reachable",
    description: "Your signer program is not running or cannot be reached. Start it, then try again.",
  },
  failed: {
    title: "Not signed",
    description: "Your signer could not sign this, so nothing was published. Please try again.",
  },
};

export function signingFailureNotice(failure: SigningFailure): FailureNotice {
  return { ...SIGNING[failure.kind], details: failure.kind === "different key" ? undefined : failure.details };
}

// The kinds keep their meaning: unknown may have moved money; "not paid" is
// proven; "refused" means this request sent nothing.
const PAYMENT: Record<PaymentFailure["kind"], Omit<FailureNotice, "details">> = {
  unknown: {
    title: PAYMENT_UNKNOWN_TITLE,
    description:
      "The wallet did not tell whether the payment went through. Money may have moved: check it before paying again.",
  },
  "not paid": { title: PAYMENT_FAILED_TITLE, description: "The wallet did not make the payment. No money was sent." },
  refused: {
    title: PAYMENT_FAILED_TITLE,
    description: "Your signer did not take this payment, so nothing was sent now.",
  },
};

export function paymentFailureNotice(failure: PaymentFailure): FailureNotice {
  return { ...PAYMENT[failure.kind], details: failure.reason };
}
