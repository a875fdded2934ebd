export { UserPage, InvalidUserAddress } from "./UserPage";
export { ProfileCard } from "./ProfileCard";
export { ProfileActionsMenu } from "./ProfileActionsMenu";
export { resolveUserAddress } from "./userAddress";
