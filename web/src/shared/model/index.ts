export * from "./kinds";
export * from "./bounty";
export { isPaymentReceipt } from "./zap-receipt";
