// The one in-memory store of relay data: pool, cached lists, profiles and
// the two lookup batches.
import { create } from "zustand";
import type { NostrEvent } from "nostr-tools";
import { PendingBatch } from "./batch";
import type { CacheKey } from "./cache-keys";
import { createRelayPool, type RelayPool } from "./pool";

export const BATCH_DELAY_MS = 500;

export interface EventCache {
  pool: RelayPool;
  // A key that was never filled has no entry; an emptied key holds [].
  eventMap: Record<string, NostrEvent[]>;
  profileMap: Record<string, NostrEvent>;
  // Application-wide batches: related events by reference, profiles by pubkey.
  relatedBatch: PendingBatch;
  profileBatch: PendingBatch;
  setEvents: (key: CacheKey, events: NostrEvent[]) => void;
  addEvent: (key: CacheKey, event: NostrEvent) => void;
  addProfile: (pubkey: string, event: NostrEvent) => void;
}

type CacheData = Pick<EventCache, "pool" | "eventMap" | "profileMap" | "relatedBatch" | "profileBatch">;

const freshData = (pool: RelayPool): CacheData => ({
  pool,
  eventMap: {},
  profileMap: {},
  relatedBatch: new PendingBatch(BATCH_DELAY_MS),
  profileBatch: new PendingBatch(BATCH_DELAY_MS),
});

export const useEventCache = create<EventCache>()((set) => ({
  ...freshData(createRelayPool()),
  setEvents: (key, events) => set((s) => ({ eventMap: { ...s.eventMap, [key]: events } })),
  addEvent: (key, event) => set((s) => ({ eventMap: { ...s.eventMap, [key]: [...(s.eventMap[key] ?? []), event] } })),
  addProfile: (pubkey, event) => set((s) => ({ profileMap: { ...s.profileMap, [pubkey]: event } })),
}));

// Starts the cache afresh with the given pool (tests hand in a fake one).
export function resetEventCache(pool: RelayPool = createRelayPool()): void {
  const { relatedBatch, profileBatch } = useEventCache.getState();
  relatedBatch.cancel();
  profileBatch.cancel();
  useEventCache.setState(freshData(pool));
}
