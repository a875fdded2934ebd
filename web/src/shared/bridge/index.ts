export { invokeCommand, SHELL_MISSING } from "./invoke";
export { bridgeNostr, installNostr, NOT_AN_NPUB } from "./nostr";
export { payInvoice, PaymentFailure, PAYMENT_STATUS_UNKNOWN } from "./pay-invoice";
