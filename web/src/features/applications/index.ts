export { ApplicationsList } from "./applications-list";
export { ApplyControl } from "./apply-control";
export type { RewardAction, RewardCard } from "./reward-slot";
export { useApplications } from "./api/use-applications";
export { UserApplicationsList } from "./user-applications-list";
