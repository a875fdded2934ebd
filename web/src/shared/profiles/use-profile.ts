// A key's profile as the screens read it: looked up on the read relays, with
// its content parsed once per profile event rather than on every draw.
import { useMemo } from "react";
import type { NostrEvent } from "nostr-tools";
import { useSubRelays } from "@/shared/stores";
import { profileContent, type ProfileContent } from "./content";
import { useProfileLookup } from "./lookup";

export type Profile = {
  /** The kind-0 event, or undefined until it has arrived. */
  event: NostrEvent | undefined;
  content: ProfileContent;
};

export function useProfile(pubkey: string): Profile {
  const subRelays = useSubRelays();
  const event = useProfileLookup(pubkey, subRelays);
  const content = useMemo(() => profileContent(event), [event]);
  return { event, content };
}
