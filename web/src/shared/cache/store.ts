// The one in-memory store of relay data: pool, cached lists, profiles and
// the two lookup batches.
import { create } from "zustand";
import type { Filter, NostrEvent } from "nostr-tools";
import { PendingBatch } from "./batch";
import type { CacheKey } from "./cache-keys";
import { createRelayPool, type RelayPool } from "./pool";

export const BATCH_DELAY_MS = 500;

export interface EventCache {
  pool: RelayPool;
  // A key that was never filled has no entry; an emptied key holds [].
  eventMap: Record<string, NostrEvent[]>;
  profileMap: Record<string, NostrEvent>;
  // The filter each list key was last filled from, so that a newer version of
  // an event can be checked against what the list asks for.
  filterMap: Record<string, Filter>;
  // Deletion requests (NIP-09) read or written; every list reads through them.
  deletions: NostrEvent[];
  // Application-wide batches: related events by reference, profiles by pubkey.
  relatedBatch: PendingBatch;
  profileBatch: PendingBatch;
  setEvents: (key: CacheKey, events: NostrEvent[]) => void;
  addEvent: (key: CacheKey, event: NostrEvent) => void;
  addProfile: (pubkey: string, event: NostrEvent) => void;
  setFilter: (key: CacheKey, filter: Filter) => void;
  /** Adds the requests not yet known (by id). */
  addDeletions: (events: readonly NostrEvent[]) => void;
}

type CacheData = Pick<
  EventCache,
  "pool" | "eventMap" | "profileMap" | "filterMap" | "deletions" | "relatedBatch" | "profileBatch"
>;

const freshData = (pool: RelayPool): CacheData => ({
  pool,
  eventMap: {},
  profileMap: {},
  filterMap: {},
  deletions: [],
  relatedBatch: new PendingBatch(BATCH_DELAY_MS),
  profileBatch: new PendingBatch(BATCH_DELAY_MS),
});

export const useEventCache = create<EventCache>()((set) => ({
  ...freshData(createRelayPool()),
  setEvents: (key, events) => set((s) => ({ eventMap: { ...s.eventMap, [key]: events } })),
  addEvent: (key, event) => set((s) => ({ eventMap: { ...s.eventMap, [key]: [...(s.eventMap[key] ?? []), event] } })),
  addProfile: (pubkey, event) => set((s) => ({ profileMap: { ...s.profileMap, [pubkey]: event } })),
  setFilter: (key, filter) => set((s) => ({ filterMap: { ...s.filterMap, [key]: filter } })),
  addDeletions: (events) =>
    set((s) => {
      const known = new Set(s.deletions.map((e) => e.id));
      const fresh: NostrEvent[] = [];
      for (const event of events) {
        if (known.has(event.id)) continue;
        known.add(event.id);
        fresh.push(event);
      }
      return fresh.length === 0 ? s : { deletions: [...s.deletions, ...fresh] };
    }),
}));

// Starts the cache afresh with the given pool (tests hand in a fake one).
export function resetEventCache(pool: RelayPool = createRelayPool()): void {
  const { relatedBatch, profileBatch } = useEventCache.getState();
  relatedBatch.cancel();
  profileBatch.cancel();
  useEventCache.setState(freshData(pool));
}
