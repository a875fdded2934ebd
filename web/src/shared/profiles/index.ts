export { useProfileLookup, queueProfileFetch, fetchProfiles } from "./lookup";
export { useProfile, type Profile } from "./use-profile";
export { useAuthor, type AuthorDisplay } from "./use-author";
export { profileContent, shortNpub, profilePicture, profileName, avatarUrl, type ProfileContent } from "./content";
