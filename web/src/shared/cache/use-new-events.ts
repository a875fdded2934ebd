// While a list is on screen, a lasting subscription notices what relays
// receive after it was loaded. Nothing of it enters the list by itself, so
// what the user is reading stays where it is: the list offers the count, and
// `show` merges them on request.
import { useCallback, useEffect, useMemo, useState } from "react";
import type { Filter, NostrEvent } from "nostr-tools";
import { withoutDeleted } from "@/shared/model";
import type { CacheKey } from "./cache-keys";
import { FrameBatch } from "./frame-batch";
import { contentOf, freshEvents, refreshedList } from "./merge";
import { useEventCache } from "./store";
import { useStableValue } from "./use-stable-value";

export interface NewEventsOptions {
  filter: Filter;
  eventKey: CacheKey;
  relays: readonly string[];
  /** The subscription is open only while this holds (the list has loaded). */
  enabled: boolean;
}

export interface NewEvents {
  /** Events relays hold that the list does not show yet. */
  count: number;
  /** Puts them into the list, each at its place by time. */
  show: () => void;
}

const NOTHING: NostrEvent[] = [];

export function useNewEvents({ filter, eventKey, relays, enabled }: NewEventsOptions): NewEvents {
  const stableFilter = useStableValue(filter);
  const stableRelays = useStableValue(relays);
  const [received, setReceived] = useState<NostrEvent[]>(NOTHING);
  const listed = useEventCache((s) => s.eventMap[eventKey]) ?? NOTHING;
  const deletions = useEventCache((s) => s.deletions);

  useEffect(() => {
    if (!enabled) return;
    const now = useEventCache.getState().eventMap[eventKey] ?? NOTHING;
    // From the newest listed event on (since is inclusive: it comes again
    // and is not counted); an empty list waits for what is posted from now.
    const since = now.reduce((newest, event) => Math.max(newest, event.created_at), 0) || Math.floor(Date.now() / 1000);
    const arrived: NostrEvent[] = [];
    const batch = new FrameBatch(() => setReceived([...arrived]));
    const close = useEventCache
      .getState()
      .pool.subscribe(stableRelays, [{ ...contentOf(stableFilter), since }], (event) => {
        arrived.push(event);
        batch.schedule();
      });
    return () => {
      close();
      batch.cancel();
      setReceived(NOTHING);
    };
  }, [enabled, eventKey, stableFilter, stableRelays]);

  const fresh = useMemo(
    () => withoutDeleted(freshEvents(listed, received, stableFilter), deletions),
    [listed, received, stableFilter, deletions],
  );

  const show = useCallback(() => {
    const { eventMap, setEvents } = useEventCache.getState();
    setEvents(eventKey, refreshedList(eventMap[eventKey] ?? NOTHING, received, stableFilter));
  }, [eventKey, received, stableFilter]);

  return { count: fresh.length, show };
}
