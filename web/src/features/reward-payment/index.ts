export { RewardControl, type RewardControlProps } from "./reward-control";
export { checkReceiving, type ReceivingCheck } from "./receiving-check";
