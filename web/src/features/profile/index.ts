export { ProfilePage } from "./profile-page";
export { PROFILE_PATH } from "./profile-path";
export { usePayoutWarning, type PayoutWarning } from "./use-payout-warning";
