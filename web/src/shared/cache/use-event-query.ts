// Fills one cache key from a relay filter and pages back through older events.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { Filter, NostrEvent } from "nostr-tools";
import { DELETION_KIND, withoutDeleted } from "@/shared/model";
import type { CacheKey } from "./cache-keys";
import { joinById, latestVersions, newestFirst, unlisted } from "./order";
import type { QueryAnswer } from "./pool";
import { useEventCache } from "./store";
import { useStableValue } from "./use-stable-value";

export type QueryStatus = "idle" | "fetching";

export interface EventQueryOptions {
  filter: Filter;
  eventKey: CacheKey;
  relays: readonly string[];
  initialEvents?: NostrEvent[];
  onEventsNotFound?: () => void;
  /** Whether the list already under the key answers this query, so none is
   * made; by default any event does. */
  cacheHolds?: (cached: readonly NostrEvent[]) => boolean;
  /** Sees each event of a query as it arrives, before the query ends. */
  onEvent?: (event: NostrEvent) => void;
  /** Deletion requests to ask for in the first load's own REQ, as a second
   * filter: they go to the cache's deletions, never into the list. */
  deletions?: Filter;
}

export interface EventQuery {
  /** The list under the key, without what a known deletion request withdraws. */
  events: NostrEvent[];
  loading: boolean;
  status: QueryStatus;
  noEvents: boolean;
  /** The first query got no answer from any relay: each failed, refused it
   * or stayed silent. An empty list then says nothing about the board. */
  unreachable: boolean;
  loadOlderEvents: (key: CacheKey, limit: number) => Promise<void>;
  invalidate: (key: CacheKey) => void;
}

const NO_EVENTS: NostrEvent[] = [];
const anyEvent = (cached: readonly NostrEvent[]) => cached.length > 0;

async function runQuery(relays: readonly string[], filter: Filter | Filter[], onEvent?: (event: NostrEvent) => void): Promise<QueryAnswer> {
  try {
    return await useEventCache.getState().pool.query(relays, filter, onEvent);
  } catch (error) {
    // A query no relay could answer counts as one without events.
    console.error("relay query failed", error);
    return { events: [], answered: false };
  }
}

export function useEventQuery({
  filter,
  eventKey,
  relays,
  initialEvents = NO_EVENTS,
  onEventsNotFound,
  cacheHolds = anyEvent,
  onEvent,
  deletions,
}: EventQueryOptions): EventQuery {
  const listed = useEventCache((s) => s.eventMap[eventKey]) ?? NO_EVENTS;
  const knownDeletions = useEventCache((s) => s.deletions);
  const events = useMemo(() => withoutDeleted(listed, knownDeletions), [listed, knownDeletions]);
  const [loading, setLoading] = useState(true);
  const [status, setStatus] = useState<QueryStatus>("idle");
  const [noEvents, setNoEvents] = useState(false);
  const [unreachable, setUnreachable] = useState(false);

  const stableFilter = useStableValue(filter);
  const stableRelays = useStableValue(relays);
  // Read at the moment a load starts, without restarting it when they change.
  // Layout effects run before the load effect below, so a load sees this draw's values.
  const latest = useRef({ filter: stableFilter, relays: stableRelays, initialEvents, onEventsNotFound, cacheHolds, onEvent, deletions });
  useLayoutEffect(() => {
    latest.current = { filter: stableFilter, relays: stableRelays, initialEvents, onEventsNotFound, cacheHolds, onEvent, deletions };
  });
  // What the binding asks for now: bumped by every first load and when the
  // binding lets go of its key, filter or relays. An answer to anything else
  // arrives late: it is dropped, neither cached nor shown, so it cannot land
  // under a key that another query (or another page) now owns.
  const generation = useRef(0);
  // The same for older-events loads: only the latest one may append.
  const olderRun = useRef(0);

  useEffect(() => {
    const run = ++generation.current;
    const current = () => run === generation.current;
    const { setEvents, setFilter } = useEventCache.getState();
    setFilter(eventKey, stableFilter);
    // Each load starts the binding's state afresh, and screens show that at once.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setLoading(true);
    setStatus("fetching");
    setNoEvents(false);
    setUnreachable(false);

    const { initialEvents: initial, cacheHolds: holds, deletions: deletionFilter } = latest.current;
    if (initial.length > 0) {
      setEvents(eventKey, initial);
      setStatus("idle");
    } else if (holds(useEventCache.getState().eventMap[eventKey] ?? NO_EVENTS)) {
      setStatus("idle");
    } else {
      const isDeletion = (event: NostrEvent) => deletionFilter !== undefined && event.kind === DELETION_KIND;
      const watch = (event: NostrEvent) => {
        if (current() && !isDeletion(event)) latest.current.onEvent?.(event);
      };
      const asked = deletionFilter ? [stableFilter, deletionFilter] : stableFilter;
      void runQuery(stableRelays, asked, watch).then(({ events: answer, answered }) => {
        if (!current()) return;
        useEventCache.getState().addDeletions(answer.filter(isDeletion));
        const found = answer.filter((event) => !isDeletion(event));
        if (found.length > 0) {
          // Events added to the key while the query ran (the user's own new
          // event, say) stay in front of the result.
          const addedMeanwhile = useEventCache.getState().eventMap[eventKey] ?? [];
          setEvents(eventKey, latestVersions(joinById(addedMeanwhile, newestFirst(found))));
        }
        setNoEvents(found.length === 0);
        setUnreachable(!answered);
        setStatus("idle");
      });
    }
    setLoading(false);
    // Letting go (unmount, or another key, filter or relays) makes every
    // answer still on its way late, older-events loads included.
    return () => {
      generation.current += 1;
    };
  }, [eventKey, stableFilter, stableRelays]);

  const loadOlderEvents = useCallback(async (key: CacheKey, limit: number) => {
    const target = generation.current;
    const run = ++olderRun.current;
    const current = () => target === generation.current && run === olderRun.current;
    setLoading(true);
    setStatus("fetching");
    const finish = () => {
      if (!current()) return;
      setLoading(false);
      setStatus("idle");
    };

    const listed = useEventCache.getState().eventMap[key];
    if (!listed || listed.length === 0) return finish();

    // until is inclusive, so events sharing the oldest second are reachable.
    // The relay sends the listed ones of that second again: ask for that many
    // more so a full page of unlisted events can still arrive, and drop them.
    const until = listed[listed.length - 1].created_at;
    const listedAtUntil = listed.filter((e) => e.created_at === until).length;
    const { filter: base, relays: relayList } = latest.current;
    const { events: found } = await runQuery(relayList, { ...base, limit: limit + listedAtUntil, until }, latest.current.onEvent);
    // A late answer: whatever superseded this load sets the state.
    if (!current()) return;

    const now = useEventCache.getState().eventMap[key] ?? [];
    const older = newestFirst(latestVersions(unlisted(found, now))).slice(0, limit);
    if (older.length === 0) {
      latest.current.onEventsNotFound?.();
      return finish();
    }
    useEventCache.getState().setEvents(key, joinById(now, older));
    setNoEvents(false);
    finish();
  }, []);

  const invalidate = useCallback((key: CacheKey) => useEventCache.getState().setEvents(key, []), []);

  return { events, loading, status, noEvents, unreachable, loadOlderEvents, invalidate };
}
