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

const newer = (a: NostrEvent | undefined, b: NostrEvent) => (a && a.created_at >= b.created_at ? a : b);

export async function fetchNewestProfile(pubkey: string, relays: readonly string[]): Promise<NewestProfile> {
  const { pool, profileMap } = useEventCache.getState();
  let answer;
  try {
    answer = await pool.query(relays, { kinds: [PROFILE_KIND], authors: [pubkey] });
  } catch (error) {
    console.error("profile query failed", error);
    answer = { events: [], answered: false };
  }
  let newest = profileMap[pubkey];
  for (const event of answer.events) if (event.pubkey === pubkey && event.kind === PROFILE_KIND) newest = newer(newest, event);
  // Names and pictures across the program follow what was found.
  const cached = useEventCache.getState().profileMap[pubkey];
  if (newest && (!cached || cached.created_at < newest.created_at)) useEventCache.getState().addProfile(pubkey, newest);
  return { event: newest, answered: answer.answered };
}
