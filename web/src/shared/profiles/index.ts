export { useProfileLookup, useAuthorPrefetch } from "./lookup";
export { useProfile } from "./use-profile";
export { useAuthor } from "./use-author";
export {
  profileContent,
  shortNpub,
  profilePicture,
  profileName,
  profileDisplayName,
  type ProfileContent,
} from "./content";
export { drawnAvatar } from "./drawn-avatar";
