// The newest profile of one key, asked of the read relays now rather than
// taken from the cache alone: a profile saved on top of an older one would
// drop whatever another program wrote since.
import type { NostrEvent } from "nostr-tools";
import { useEventCache } from "@/shared/cache";
import { PROFILE_KIND } from "../profile-record";

export interface NewestProfile {
  /** The newest kind-0 event found, cached or from the relays. */
  event: NostrEvent | undefined;
  /** Some relay answered; when none did, a missing profile proves nothing. */
  answered: boolean;
}

export async function fetchNewestProfile(pubkey: string, relays: readonly string[]): Promise<NewestProfile> {
  let answer;
  try {
    answer = await useEventCache.getState().pool.query(relays, { kinds: [PROFILE_KIND], authors: [pubkey] });
  } catch (error) {
    console.error("profile query failed", error);
    answer = { events: [], answered: false };
  }
  // The cached one may be newer: saved here a moment ago, say.
  const { profileMap, addProfile } = useEventCache.getState();
  let newest = profileMap[pubkey];
  for (const event of answer.events) {
    if (event.pubkey === pubkey && event.kind === PROFILE_KIND && (!newest || event.created_at > newest.created_at))
      newest = event;
  }
  // Names and pictures across the program follow what was found.
  if (newest && newest !== profileMap[pubkey]) addProfile(pubkey, newest);
  return { event: newest, answered: answer.answered };
}
