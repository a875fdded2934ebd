export { useProfileLookup, queueProfileFetch, fetchProfiles } from "./lookup";
export { useProfile, type Profile } from "./use-profile";
export { profileContent, shortNpub, profilePicture, profileName, avatarUrl, type ProfileContent } from "./content";
