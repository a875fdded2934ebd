// Sends signed events to the publish relays and adjusts cached lists. A
// publication that no relay accepts rejects with the relays' reasons; what the
// user is told about it is the caller's choice.
import { useCallback, useState } from "react";
import type { NostrEvent } from "nostr-tools";
import type { CacheKey } from "./cache-keys";
import { relayKey } from "./relay-status";
import { useEventCache } from "./store";
import { useStableValue } from "./use-stable-value";

export type PublishStatus = "idle" | "pending" | "error";

export const NO_RELAY_ACCEPTED = "No relay accepted the event";

// Rejection of a publication that no relay accepted; `reasons` holds one
// text per relay.
export class PublishError extends Error {
  constructor(readonly reasons: string[]) {
    super(
      reasons.length > 0
        ? `${NO_RELAY_ACCEPTED}: ${reasons.join("; ")}`
        : `${NO_RELAY_ACCEPTED}: no relay to publish to`,
    );
    this.name = "PublishError";
  }
}

export interface EventPublisher {
  publish: (event: NostrEvent | undefined, onSuccess?: (event: NostrEvent) => void) => Promise<string | undefined>;
  addEvent: (key: CacheKey, event: NostrEvent) => void;
  removeEvent: (keys: readonly CacheKey[], eventId: string) => void;
  invalidateKeys: (keys: readonly CacheKey[]) => void;
  status: PublishStatus;
}

const reasonText = (reason: unknown) => (reason instanceof Error ? reason.message : String(reason));

// The OK message of the first relay that accepts, or a PublishError with
// every relay's reason once all have refused or failed. For work that must
// go on when its screen is gone; screens use `useEventPublisher`.
export async function publishEvent(relays: readonly string[], event: NostrEvent): Promise<string> {
  let answers: Promise<string>[];
  try {
    answers = useEventCache.getState().pool.publish(relays, event);
  } catch (error) {
    throw new PublishError([reasonText(error)]);
  }
  try {
    return await Promise.any(answers);
  } catch (error) {
    const reasons = error instanceof AggregateError ? error.errors.map(reasonText) : [reasonText(error)];
    throw new PublishError(reasons);
  }
}

export interface BroadcastReport {
  /** Every relay asked, once each (two spellings of one relay are one). */
  relays: string[];
  accepted: string[];
  refused: { relay: string; reason: string }[];
}

// Sends the event to every relay and waits for all their answers (a relay
// that never sends OK times out in the pool), so the user can be told which
// relays took it.
export async function broadcastEvent(relays: readonly string[], event: NostrEvent): Promise<BroadcastReport> {
  const byKey = new Map<string, string>();
  for (const relay of relays) if (!byKey.has(relayKey(relay))) byKey.set(relayKey(relay), relay);
  const asked = [...byKey.values()];
  let answers: Promise<string>[];
  try {
    answers = useEventCache.getState().pool.publish(asked, event);
  } catch (error) {
    answers = asked.map(() => Promise.reject(error));
  }
  const settled = await Promise.allSettled(answers);
  const report: BroadcastReport = { relays: asked, accepted: [], refused: [] };
  settled.forEach((answer, i) => {
    if (answer.status === "fulfilled") report.accepted.push(asked[i]);
    else report.refused.push({ relay: asked[i], reason: reasonText(answer.reason) });
  });
  return report;
}

/** Puts the event at the front of the list under key (once). */
export function putFirst(key: CacheKey, event: NostrEvent): void {
  const { eventMap, setEvents } = useEventCache.getState();
  const rest = (eventMap[key] ?? []).filter((e) => e.id !== event.id);
  setEvents(key, [event, ...rest]);
}

/** Removes the event from the list under each key; a key without a list is skipped. */
export function removeFromLists(keys: readonly CacheKey[], eventId: string): void {
  for (const key of keys) {
    const { eventMap, setEvents } = useEventCache.getState();
    const list = eventMap[key];
    if (list)
      setEvents(
        key,
        list.filter((e) => e.id !== eventId),
      );
  }
}

export function useEventPublisher(relays: readonly string[]): EventPublisher {
  const [status, setStatus] = useState<PublishStatus>("idle");
  const stableRelays = useStableValue(relays);

  const publish = useCallback<EventPublisher["publish"]>(
    async (event, onSuccess) => {
      setStatus("pending");
      if (!event) {
        setStatus("error");
        return undefined;
      }
      let message: string;
      try {
        message = await publishEvent(stableRelays, event);
      } catch (error) {
        setStatus("error");
        throw error;
      }
      try {
        onSuccess?.(event);
      } finally {
        setStatus("idle");
      }
      return message;
    },
    [stableRelays],
  );

  const invalidateKeys = useCallback((keys: readonly CacheKey[]) => {
    const { setEvents } = useEventCache.getState();
    for (const key of keys) setEvents(key, []);
  }, []);

  return { publish, addEvent: putFirst, removeEvent: removeFromLists, invalidateKeys, status };
}
