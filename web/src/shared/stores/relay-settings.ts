// Relays to read from and to publish to, kept across restarts.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import { DEFAULT_PUBLISH_RELAYS, DEFAULT_SUBSCRIBE_RELAYS, isRelayUrl } from "./constants";
import { browserStorage, recordStorage, RECORD_VERSION } from "./persisted-record";

export const RELAY_STORAGE_KEY = "bantrel-relay-storage";

export interface RelaySettings {
  relaySheetOpen: boolean;
  subRelays: string[];
  pubRelays: string[];
  setRelaySheetOpen: (open: boolean) => void;
  setSubscribeRelays: (relays: string[]) => void;
  setPublishRelays: (relays: string[]) => void;
}

interface StoredRelays {
  subscribeRelays?: string[];
  publishRelays?: string[];
}

function isRelayList(value: unknown): value is string[] {
  return Array.isArray(value) && value.length > 0 && value.every(isRelayUrl);
}

// A stored list must be a non-empty list of relay URLs: anything else would
// leave the pool without a usable relay.
function readStoredRelays(state: Record<string, unknown>): StoredRelays | undefined {
  const stored: StoredRelays = {};
  for (const field of ["subscribeRelays", "publishRelays"] as const) {
    if (!(field in state)) continue;
    const list = state[field];
    if (!isRelayList(list)) return undefined;
    stored[field] = [...list];
  }
  return stored;
}

const toStored = (state: RelaySettings): StoredRelays => ({
  subscribeRelays: state.subRelays,
  publishRelays: state.pubRelays,
});

// Creates the store and restores it from `storage` at once; null storage
// keeps everything in memory.
export function createRelaySettingsStore(storage: Storage | null) {
  const records = storage ? recordStorage(storage, readStoredRelays) : undefined;
  const store = create<RelaySettings>()(
    persist(
      (set) => ({
        relaySheetOpen: false,
        subRelays: [...DEFAULT_SUBSCRIBE_RELAYS],
        pubRelays: [...DEFAULT_PUBLISH_RELAYS],
        setRelaySheetOpen: (open) => set({ relaySheetOpen: open }),
        setSubscribeRelays: (relays) => set({ subRelays: [...relays] }),
        setPublishRelays: (relays) => set({ pubRelays: [...relays] }),
      }),
      {
        name: RELAY_STORAGE_KEY,
        version: RECORD_VERSION,
        storage: records,
        partialize: toStored,
        merge: (persisted, current) => {
          const stored = (persisted ?? {}) as StoredRelays;
          return {
            ...current,
            subRelays: stored.subscribeRelays ?? current.subRelays,
            pubRelays: stored.publishRelays ?? current.pubRelays,
          };
        },
      },
    ),
  );
  if (records?.writeBackNeeded()) {
    records.setItem(RELAY_STORAGE_KEY, { state: toStored(store.getState()), version: RECORD_VERSION });
  }
  return store;
}

export const useRelaySettings = createRelaySettingsStore(browserStorage());

/** The relays every read goes to. */
export const useSubRelays = () => useRelaySettings((s) => s.subRelays);
/** The relays every publication goes to. */
export const usePubRelays = () => useRelaySettings((s) => s.pubRelays);
