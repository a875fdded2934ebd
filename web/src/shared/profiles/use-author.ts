// Picture and name of an event's author as the lists and chips show them.
import { profileName, profilePicture } from "./content";
import { useProfile } from "./use-profile";

export type AuthorDisplay = {
  /** The profile event has been found. */
  found: boolean;
  picture: string;
  /** The profile's name, or the short npub when it has none. */
  name: string;
};

export function useAuthor(pubkey: string): AuthorDisplay {
  const { event, content } = useProfile(pubkey);
  return {
    found: event !== undefined,
    // Lists and chips fall back to the avatar service also for an empty picture.
    picture: profilePicture(pubkey, content, { fallbackWhenEmpty: true }),
    name: profileName(pubkey, content),
  };
}
