// Every zap this install started, by the id of the zapped event, kept in
// local storage across restarts: an event that was paid is never paid
// again, and one whose payment may still go through is paid again only
// after the user has been warned. A payment is written down before the
// signer is asked, so one cut short by a closed window reads as unknown.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import { isHexKey } from "@/shared/events";
import { browserStorage, recordStorage, RECORD_VERSION } from "@/shared/stores";

export const ZAP_LEDGER_STORAGE_KEY = "bantrel-zap-storage";

/** "paying": the signer was asked and has not answered (in this run or one that ended). */
export type ZapState = "paying" | "paid" | "unknown";
const STATES: readonly string[] = ["paying", "paid", "unknown"] satisfies ZapState[];

export interface ZapEntry {
  state: ZapState;
  paymentHash: string;
  amountMsat: string;
  /** When the entry was written, in milliseconds since the epoch. */
  at: number;
  /** The signer's words for an unknown outcome. */
  reason?: string;
}

interface ZapLedger {
  zaps: Record<string, ZapEntry>;
  write: (eventId: string, entry: ZapEntry) => void;
  forget: (eventId: string) => void;
}

interface StoredLedger {
  zaps: Record<string, ZapEntry>;
}

function isEntry(value: unknown): value is ZapEntry {
  if (typeof value !== "object" || value === null) return false;
  const entry = value as Record<string, unknown>;
  return (
    typeof entry.state === "string" &&
    STATES.includes(entry.state) &&
    isHexKey(entry.paymentHash) &&
    typeof entry.amountMsat === "string" &&
    typeof entry.at === "number" &&
    (entry.reason === undefined || typeof entry.reason === "string")
  );
}

// One damaged entry must not cost the others: each is kept or dropped alone.
function readStoredLedger(state: Record<string, unknown>): StoredLedger | undefined {
  const stored = state.zaps ?? {};
  if (typeof stored !== "object" || stored === null || Array.isArray(stored)) return undefined;
  const zaps: Record<string, ZapEntry> = {};
  for (const [eventId, entry] of Object.entries(stored)) {
    if (isHexKey(eventId) && isEntry(entry)) zaps[eventId] = entry;
    else console.error(`dropping an unreadable zap entry for ${eventId}`);
  }
  return { zaps };
}

export function createZapLedger(storage: Storage | null) {
  const records = storage ? recordStorage(storage, readStoredLedger) : undefined;
  return create<ZapLedger>()(
    persist(
      (set) => ({
        zaps: {},
        write: (eventId, entry) => set((s) => ({ zaps: { ...s.zaps, [eventId]: entry } })),
        forget: (eventId) =>
          set((s) => {
            const { [eventId]: _forgotten, ...rest } = s.zaps;
            return { zaps: rest };
          }),
      }),
      {
        name: ZAP_LEDGER_STORAGE_KEY,
        version: RECORD_VERSION,
        storage: records,
        partialize: (s): StoredLedger => ({ zaps: s.zaps }),
        merge: (persisted, current) => ({ ...current, ...((persisted ?? {}) as StoredLedger) }),
      },
    ),
  );
}

export const useZapLedger = createZapLedger(browserStorage());

