// What the pool knows about each relay connection, for screens to follow live.
// Keys are normalised relay URLs (see `relayKey`).
import { normalizeURL } from "nostr-tools/utils";

export type RelayConnection = { state: "connecting" } | { state: "connected" } | { state: "failed"; reason: string };

export type RelayStatusMap = Readonly<Record<string, RelayConnection>>;

/** The key under which a relay's status is kept: the pool's own spelling of its URL. */
export function relayKey(url: string): string {
  try {
    return normalizeURL(url);
  } catch {
    return url;
  }
}

// A subscribable map of relay statuses; every change replaces the snapshot,
// so React's external-store hook sees it.
export class RelayStatusBoard {
  private statuses: RelayStatusMap = {};
  private readonly listeners = new Set<() => void>();

  readonly snapshot = (): RelayStatusMap => this.statuses;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  set(url: string, connection: RelayConnection): void {
    const key = relayKey(url);
    const known = this.statuses[key];
    if (known && known.state === connection.state && reasonOf(known) === reasonOf(connection)) return;
    this.statuses = { ...this.statuses, [key]: connection };
    for (const listener of this.listeners) listener();
  }
}

const reasonOf = (connection: RelayConnection) => (connection.state === "failed" ? connection.reason : undefined);
