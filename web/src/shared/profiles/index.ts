export { useProfileLookup } from "./lookup";
export { useProfile } from "./use-profile";
export { useAuthor } from "./use-author";
export { profileContent, shortNpub, profilePicture, profileName, type ProfileContent } from "./content";
