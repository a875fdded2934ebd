// Local-storage records of the persisted stores: {"state":{…},"version":0}.
import type { PersistStorage, StorageValue } from "zustand/middleware";

export const RECORD_VERSION = 0;

type StateReader<P> = (state: Record<string, unknown>) => P | undefined;

export interface RecordStorage<P> extends PersistStorage<P> {
  // True when the record read at start must be written back at once
  // (nothing stored, a record of another version, or a good record).
  writeBackNeeded(): boolean;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// The page's local storage, or null where the web view denies it.
export function browserStorage(): Storage | null {
  try {
    const storage = window.localStorage;
    storage.getItem("bantrel-storage-probe");
    return storage;
  } catch {
    return null;
  }
}

// readState checks the stored "state" and yields the fields to restore, or
// undefined when the record is unusable; an unusable record is handled like
// text that is not JSON: start values, and nothing written back at start.
export function recordStorage<P>(storage: Storage, readState: StateReader<P>): RecordStorage<P> {
  let writeBack = false;
  return {
    getItem(name): StorageValue<P> | null {
      writeBack = false;
      let text: string | null;
      try {
        text = storage.getItem(name);
      } catch (error) {
        console.warn(`could not read "${name}" from local storage`, error);
        return null;
      }
      if (text === null) {
        writeBack = true;
        return null;
      }
      let record: unknown;
      try {
        record = JSON.parse(text);
      } catch {
        console.error(`"${name}" in local storage is not JSON; using defaults`);
        return null;
      }
      if (!isPlainObject(record)) {
        console.error(`"${name}" in local storage is not a record; using defaults`);
        return null;
      }
      if (typeof record.version === "number" && record.version !== RECORD_VERSION) {
        console.error(`"${name}" in local storage has version ${record.version}; using defaults`);
        writeBack = true;
        return null;
      }
      // A record without "state" stores no field: start values, written back.
      const stored = "state" in record ? record.state : {};
      const state = isPlainObject(stored) ? readState(stored) : undefined;
      if (state === undefined) {
        console.error(`"${name}" in local storage holds unusable values; using defaults`);
        return null;
      }
      writeBack = true;
      return { state, version: RECORD_VERSION };
    },
    setItem(name, value) {
      try {
        storage.setItem(name, JSON.stringify({ state: value.state, version: RECORD_VERSION }));
      } catch (error) {
        console.warn(`could not write "${name}" to local storage`, error);
      }
    },
    removeItem(name) {
      try {
        storage.removeItem(name);
      } catch (error) {
        console.warn(`could not remove "${name}" from local storage`, error);
      }
    },
    writeBackNeeded: () => writeBack,
  };
}
