// Profiles fetched in application-wide batches into the event cache.
import { useCallback, useEffect } from "react";
import type { NostrEvent } from "nostr-tools";
import { FrameBatch, useEventCache, useStableValue, type RelayPool } from "@/shared/cache";
import { isHexKey } from "@/shared/events";
import { useSubRelays } from "@/shared/stores";

// An author's newest profile wins: relays that lag behind may still send an
// older one, and its stale picture, name or lightning address must not
// replace the current ones.
function keepNewest(profiles: Iterable<NostrEvent>): void {
  const { profileMap } = useEventCache.getState();
  const newer: Record<string, NostrEvent> = {};
  for (const event of profiles) {
    const known = newer[event.pubkey] ?? profileMap[event.pubkey];
    if (known && known.created_at > event.created_at) continue;
    newer[event.pubkey] = event;
  }
  if (Object.keys(newer).length > 0) useEventCache.setState((s) => ({ profileMap: { ...s.profileMap, ...newer } }));
}

// One query for the profiles of all the keys; profiles are stored as they
// arrive (gathered per drawn frame), so names show without waiting for the
// slowest relay.
export async function fetchProfiles(
  pool: RelayPool,
  pubkeys: ReadonlySet<string>,
  relays: readonly string[],
): Promise<void> {
  if (pubkeys.size === 0) return;
  const arrived: NostrEvent[] = [];
  const batch = new FrameBatch(() => keepNewest(arrived.splice(0)));
  try {
    await pool.query(relays, { kinds: [0], authors: [...pubkeys] }, (event) => {
      arrived.push(event);
      batch.schedule();
    });
  } catch (error) {
    console.error("profile query failed", error);
  } finally {
    batch.cancel();
    keepNewest(arrived.splice(0));
  }
}

// Puts the key into the pending batch, which goes out 500 ms after the last
// request; a cached profile, or one already being fetched, costs nothing.
export function queueProfileFetch(pubkey: string, pool: RelayPool, relays: readonly string[]): void {
  // A malformed key would make relays refuse the whole batch.
  if (!isHexKey(pubkey)) return;
  const { profileMap, profileBatch } = useEventCache.getState();
  if (profileMap[pubkey]) return;
  profileBatch.add(pubkey, (pubkeys) => fetchProfiles(pool, new Set(pubkeys), relays));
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

// Asks for an event's author's profile the moment the event arrives, before
// the list it belongs to is shown: a list query waits for its slowest relay.
export function useAuthorPrefetch(): (event: NostrEvent) => void {
  const subRelays = useStableValue(useSubRelays());
  return useCallback(
    (event: NostrEvent) => queueProfileFetch(event.pubkey, useEventCache.getState().pool, subRelays),
    [subRelays],
  );
}
