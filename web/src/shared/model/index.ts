export * from "./kinds";
export * from "./bounty";
export { isPaymentReceipt, paidApplications, type PaidApplication, type ZapWeMade } from "./zap-receipt";
export { deletionRequest, isDeletedBy, withoutDeleted } from "./deletion";
