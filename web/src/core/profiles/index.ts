export { useProfileLookup, queueProfileFetch, fetchProfiles } from "./lookup";
export { profileContent, shortNpub, profilePicture, profileName, avatarUrl, type ProfileContent } from "./content";
