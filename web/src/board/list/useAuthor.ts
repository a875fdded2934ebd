// Picture and name of an event's author as the lists and chips show them.
import { useProfileLookup, profileContent, shortNpub } from "@/core/profiles";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { AVATAR_URL_BASE } from "@/core/stores/constants";

export type AuthorDisplay = {
  /** The profile event has been found. */
  found: boolean;
  picture: string;
  /** The profile's name, or the short npub when it has none. */
  name: string;
};

function text(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

export function useAuthor(pubkey: string): AuthorDisplay {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const profile = useProfileLookup(pubkey, subRelays);
  const content = profileContent(profile);
  return {
    found: profile !== undefined && profile !== null,
    // Lists and chips fall back to the avatar service also for an empty picture.
    picture: text(content.picture) ?? AVATAR_URL_BASE + pubkey,
    name: text(content.name) ?? shortNpub(pubkey) ?? "",
  };
}
