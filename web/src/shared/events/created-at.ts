// The created_at of the events we write: whole seconds since the epoch.
import type { NostrEvent } from "nostr-tools";

/** The current time in whole seconds, rounded down. */
export function nowInSeconds(nowMs: number = Date.now()): number {
  return Math.floor(nowMs / 1000);
}

/**
 * The created_at of an event that replaces `previous`, one of ours of the same
 * kind and "d". Of two versions with the same created_at, relays keep the one
 * with the lower id, so a replacement written within the second of the version
 * it replaces could be dropped; it is always at least one second later.
 */
export function replacementCreatedAt(
  previous: Pick<NostrEvent, "created_at"> | undefined,
  nowMs: number = Date.now(),
): number {
  const now = nowInSeconds(nowMs);
  return previous ? Math.max(now, previous.created_at + 1) : now;
}
