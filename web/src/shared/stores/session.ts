// The signed-in user's public key, kept across restarts.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import { isHexKey } from "@/shared/events";
import { browserStorage, recordStorage, RECORD_VERSION } from "./persisted-record";

export const SESSION_STORAGE_KEY = "pubkey-storage";

export interface Session {
  pubkey?: string;
  setPubkey: (pubkey?: string) => void;
}

interface StoredSession {
  pubkey?: string;
}

function readStoredSession(state: Record<string, unknown>): StoredSession | undefined {
  if (!("pubkey" in state)) return {};
  return isHexKey(state.pubkey) ? { pubkey: state.pubkey } : undefined;
}

// Signed out leaves "state" empty.
const toStored = (state: Session): StoredSession => (state.pubkey === undefined ? {} : { pubkey: state.pubkey });

export function createSessionStore(storage: Storage | null) {
  const records = storage ? recordStorage(storage, readStoredSession) : undefined;
  const store = create<Session>()(
    persist(
      (set) => ({
        pubkey: undefined,
        setPubkey: (pubkey) => set({ pubkey }),
      }),
      {
        name: SESSION_STORAGE_KEY,
        version: RECORD_VERSION,
        storage: records,
        partialize: toStored,
        merge: (persisted, current) => ({ ...current, ...((persisted ?? {}) as StoredSession) }),
      },
    ),
  );
  if (records?.writeBackNeeded()) {
    records.setItem(SESSION_STORAGE_KEY, { state: toStored(store.getState()), version: RECORD_VERSION });
  }
  return store;
}

export const useSession = createSessionStore(browserStorage());
