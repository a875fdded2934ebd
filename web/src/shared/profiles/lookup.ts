// Profiles fetched in application-wide batches into the event cache.
import { useEffect } from "react";
import type { NostrEvent } from "nostr-tools";
import { useEventCache, useStableValue, type RelayPool } from "@/shared/cache";
import { isHexKey } from "@/shared/events";

// One query for the profiles of all the keys. An author's newest profile wins:
// relays that lag behind may still send an older one, and its stale picture,
// name or lightning address must not replace the current ones.
export async function fetchProfiles(pool: RelayPool, pubkeys: ReadonlySet<string>, relays: readonly string[]): Promise<void> {
  if (pubkeys.size === 0) return;
  let found: NostrEvent[];
  try {
    found = await pool.query(relays, { kinds: [0], authors: [...pubkeys] });
  } catch (error) {
    console.error("profile query failed", error);
    return;
  }
  for (const event of found) {
    const { profileMap, addProfile } = useEventCache.getState();
    const known = profileMap[event.pubkey];
    if (known && known.created_at > event.created_at) continue;
    addProfile(event.pubkey, event);
  }
}

// Puts the key into the pending batch, which goes out 500 ms after the last
// request; a cached profile costs nothing.
export function queueProfileFetch(pubkey: string, pool: RelayPool, relays: readonly string[]): void {
  // A malformed key would make relays refuse the whole batch.
  if (!isHexKey(pubkey)) return;
  const { profileMap, profileBatch } = useEventCache.getState();
  if (profileMap[pubkey]) return;
  profileBatch.add(pubkey, (pubkeys) => void fetchProfiles(pool, new Set(pubkeys), relays));
}

// The kind-0 event of the key, or undefined until it has arrived.
export function useProfileLookup(pubkey: string | undefined | null, relays: readonly string[]): NostrEvent | undefined {
  const profile = useEventCache((s) => (pubkey ? s.profileMap[pubkey] : undefined));
  const stableRelays = useStableValue(relays);
  useEffect(() => {
    if (!pubkey) return;
    queueProfileFetch(pubkey, useEventCache.getState().pool, stableRelays);
  }, [pubkey, stableRelays]);
  return profile;
}
