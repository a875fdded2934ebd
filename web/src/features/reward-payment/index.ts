export { RewardControl, type RewardControlProps } from "./reward-control";
