// Picture and name of an event's author as the lists and chips show them.
import { profileContent, profileName, profilePicture, useProfileLookup } from "@/core/profiles";
import { useRelaySettings } from "@/core/stores/relay-settings";

export type AuthorDisplay = {
  /** The profile event has been found. */
  found: boolean;
  picture: string;
  /** The profile's name, or the short npub when it has none. */
  name: string;
};

export function useAuthor(pubkey: string): AuthorDisplay {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const profile = useProfileLookup(pubkey, subRelays);
  const content = profileContent(profile);
  return {
    found: profile !== undefined,
    // Lists and chips fall back to the avatar service also for an empty picture.
    picture: profilePicture(pubkey, content, { fallbackWhenEmpty: true }),
    name: profileName(pubkey, content),
  };
}
