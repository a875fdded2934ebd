export * from "./kinds";
export * from "./bounty";
export { isPaymentReceipt, type ZapWeMade } from "./zap-receipt";
