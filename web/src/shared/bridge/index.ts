export { invokeCommand, SHELL_MISSING } from "./invoke";
export { bridgeNostr, installNostr, NOT_AN_NPUB } from "./nostr";
export { payInvoice, PaymentFailure, PAYMENT_STATUS_UNKNOWN } from "./pay-invoice";
export { SigningFailure, readSigningRejection, signerKeyMismatch, type SigningFailureKind } from "./signing-failure";
export {
  signingFailureNotice,
  paymentFailureNotice,
  DIFFERENT_KEY_TEXT,
  PAYMENT_UNKNOWN_TITLE,
  PAYMENT_FAILED_TITLE,
  type FailureNotice,
} from "./failure-notice";
export { onRefreshRequest, REFRESH_REQUEST_EVENT } from "./refresh-request";
