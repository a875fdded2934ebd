// Fills one cache key from a relay filter, pages back through older events
// and asks again on request. Each relay's events are written as they arrive
// (gathered per drawn frame); once every relay has finished the list is what
// one write of the whole answer would have made.
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { Filter, NostrEvent } from "nostr-tools";
import { DELETION_KIND, withoutDeleted } from "@/shared/model";
import type { CacheKey } from "./cache-keys";
import { FrameBatch } from "./frame-batch";
import { firstLoadList, olderPageList, refreshedList } from "./merge";
import { versionKey } from "./order";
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
  /** A first load or a refresh is still waiting for some relay; what has
   * arrived so far is shown, more may come. */
  waiting: boolean;
  /** The first load has ended (or the cache answered it). */
  loaded: boolean;
  noEvents: boolean;
  /** The first query got no answer from any relay: each failed, refused it
   * or stayed silent. An empty list then says nothing about the board. */
  unreachable: boolean;
  loadOlderEvents: (key: CacheKey, limit: number) => Promise<void>;
  /** Asks the relays again for the newest page and for the current version
   * of every listed event, and merges the answer into the list (see
   * `refreshedList`); nothing while a query of the binding runs. */
  refresh: () => void;
  invalidate: (key: CacheKey) => void;
}

const NO_EVENTS: NostrEvent[] = [];
const anyEvent = (cached: readonly NostrEvent[]) => cached.length > 0;

async function runQuery(
  relays: readonly string[],
  filter: Filter | Filter[],
  onEvent?: (event: NostrEvent) => void,
): Promise<QueryAnswer> {
  try {
    return await useEventCache.getState().pool.query(relays, filter, onEvent);
  } catch (error) {
    // A query no relay could answer counts as one without events.
    console.error("relay query failed", error);
    return { events: [], answered: false };
  }
}

// Every event that arrived, once each, in arrival order: those handed on
// while the query ran, then any the final answer adds.
class Arrivals {
  readonly events: NostrEvent[] = [];
  private readonly ids = new Set<string>();

  add(event: NostrEvent): void {
    if (this.ids.has(event.id)) return;
    this.ids.add(event.id);
    this.events.push(event);
  }
}

// Takes back what a load let go of before every relay answered wrote under
// the key: a partial list would read as complete, and be shown from the
// cache next time without asking again.
function takeBack(key: CacheKey, ours: ReadonlySet<string>, keyWasMissing: boolean): void {
  if (ours.size === 0) return;
  const { eventMap, setEvents } = useEventCache.getState();
  const others = (eventMap[key] ?? NO_EVENTS).filter((event) => !ours.has(event.id));
  if (others.length > 0 || !keyWasMissing) {
    setEvents(key, others);
    return;
  }
  useEventCache.setState((s) => {
    const { [key]: _dropped, ...rest } = s.eventMap;
    return { eventMap: rest };
  });
}

// The current version of each listed addressable event: one filter per
// kind, by the listed authors and "d" values.
function currentVersions(listed: readonly NostrEvent[]): Filter[] {
  const byKind = new Map<number, { authors: Set<string>; ds: Set<string> }>();
  for (const event of listed) {
    if (versionKey(event) === undefined) continue;
    const entry = byKind.get(event.kind) ?? { authors: new Set(), ds: new Set() };
    entry.authors.add(event.pubkey);
    entry.ds.add(event.tags.find((tag) => tag[0] === "d")?.[1] ?? "");
    byKind.set(event.kind, entry);
  }
  return [...byKind].map(([kind, { authors, ds }]) => ({ kinds: [kind], authors: [...authors], "#d": [...ds] }));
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
  const [waiting, setWaiting] = useState(false);
  const [loaded, setLoaded] = useState(false);
  const [noEvents, setNoEvents] = useState(false);
  const [unreachable, setUnreachable] = useState(false);
  // What the status shows, for the operations that must not start while a
  // query of this binding runs.
  const fetching = useRef(false);
  const setFetching = useCallback((on: boolean, first: boolean) => {
    fetching.current = on;
    setStatus(on ? "fetching" : "idle");
    if (first) setWaiting(on);
  }, []);

  const stableFilter = useStableValue(filter);
  const stableRelays = useStableValue(relays);
  // Read at the moment a load starts, without restarting it when they change.
  // Declared before the load effect below, so a load sees this draw's values.
  const latest = useRef({
    eventKey,
    filter: stableFilter,
    relays: stableRelays,
    initialEvents,
    onEventsNotFound,
    cacheHolds,
    onEvent,
    deletions,
  });
  useLayoutEffect(() => {
    latest.current = {
      eventKey,
      filter: stableFilter,
      relays: stableRelays,
      initialEvents,
      onEventsNotFound,
      cacheHolds,
      onEvent,
      deletions,
    };
  });
  // What the binding asks for now: bumped by every first load and when the
  // binding lets go of its key, filter or relays. An answer to anything else
  // arrives late: it is dropped, neither cached nor shown, so it cannot land
  // under a key that another query (or another page) now owns.
  const generation = useRef(0);
  // The same for older-events loads: only the latest one may append.
  const olderRun = useRef(0);
  // What to do about each query still running when the binding lets go:
  // drop its write waiting for a frame, take back what it wrote.
  const unfinished = useRef(new Set<() => void>());

  // A layout effect: the query goes out as the screen is committed, not
  // after the browser has painted it, and that first paint already shows
  // the list as loading.
  useLayoutEffect(() => {
    const run = ++generation.current;
    const current = () => run === generation.current;
    const { setEvents, setFilter } = useEventCache.getState();
    setFilter(eventKey, stableFilter);
    // Each load starts the binding's state afresh, and screens show that at once.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setLoading(true);
    setFetching(true, true);
    setLoaded(false);
    setNoEvents(false);
    setUnreachable(false);

    const { initialEvents: initial, cacheHolds: holds, deletions: deletionFilter } = latest.current;
    if (initial.length > 0) {
      setEvents(eventKey, initial);
      setFetching(false, true);
      setLoaded(true);
    } else if (holds(useEventCache.getState().eventMap[eventKey] ?? NO_EVENTS)) {
      setFetching(false, true);
      setLoaded(true);
    } else {
      const isDeletion = (event: NostrEvent) => deletionFilter !== undefined && event.kind === DELETION_KIND;
      const arrived = new Arrivals();
      let ours: ReadonlySet<string> = new Set();
      const keyWasMissing = useEventCache.getState().eventMap[eventKey] === undefined;
      const write = () => {
        if (!current()) return;
        const state = useEventCache.getState();
        state.addDeletions(arrived.events.filter(isDeletion));
        const found = arrived.events.filter((event) => !isDeletion(event));
        // A load that found nothing leaves the key as it was.
        if (found.length === 0) return;
        // Events added to the key while the query runs (the user's own new
        // event, say) stay in front of what arrived.
        const next = firstLoadList(state.eventMap[eventKey] ?? NO_EVENTS, ours, found);
        ours = next.ours;
        state.setEvents(eventKey, next.list);
      };
      const batch = new FrameBatch(write);
      const abandon = () => {
        batch.cancel();
        takeBack(eventKey, ours, keyWasMissing);
      };
      unfinished.current.add(abandon);
      const watch = (event: NostrEvent) => {
        if (!current()) return;
        arrived.add(event);
        batch.schedule();
        if (!isDeletion(event)) latest.current.onEvent?.(event);
      };
      const asked = deletionFilter ? [stableFilter, deletionFilter] : stableFilter;
      void runQuery(stableRelays, asked, watch).then(({ events: answer, answered }) => {
        batch.cancel();
        unfinished.current.delete(abandon);
        if (!current()) return;
        for (const event of answer) arrived.add(event);
        write();
        setNoEvents(!arrived.events.some((event) => !isDeletion(event)));
        setUnreachable(!answered);
        setFetching(false, true);
        setLoaded(true);
      });
    }
    setLoading(false);
    // Letting go (unmount, or another key, filter or relays) makes every
    // answer still on its way late, older-events loads included.
    const pending = unfinished.current;
    return () => {
      generation.current += 1;
      for (const abandon of pending) abandon();
      pending.clear();
    };
  }, [eventKey, stableFilter, stableRelays, setFetching]);

  const loadOlderEvents = useCallback(
    async (key: CacheKey, limit: number) => {
      const target = generation.current;
      const run = ++olderRun.current;
      const current = () => target === generation.current && run === olderRun.current;
      setLoading(true);
      setFetching(true, false);
      const finish = () => {
        if (!current()) return;
        setLoading(false);
        setFetching(false, false);
      };

      const listed = useEventCache.getState().eventMap[key];
      if (!listed || listed.length === 0) return finish();

      // until is inclusive, so events sharing the oldest second are reachable.
      // The relay sends the listed ones of that second again: ask for that many
      // more so a full page of unlisted events can still arrive, and drop them.
      const until = listed[listed.length - 1].created_at;
      const listedAtUntil = listed.filter((e) => e.created_at === until).length;
      const { filter: base, relays: relayList } = latest.current;
      const arrived = new Arrivals();
      let ours: ReadonlySet<string> = new Set();
      const keyWasMissing = useEventCache.getState().eventMap[key] === undefined;
      const write = () => {
        if (!current()) return;
        const { eventMap, setEvents } = useEventCache.getState();
        const next = olderPageList(eventMap[key] ?? NO_EVENTS, ours, arrived.events, limit);
        if (next.ours.size === 0 && ours.size === 0) return;
        ours = next.ours;
        setEvents(key, next.list);
      };
      const batch = new FrameBatch(write);
      const abandon = () => {
        batch.cancel();
        takeBack(key, ours, keyWasMissing);
      };
      unfinished.current.add(abandon);
      const watch = (event: NostrEvent) => {
        if (!current()) return;
        arrived.add(event);
        batch.schedule();
        latest.current.onEvent?.(event);
      };
      const { events: found } = await runQuery(relayList, { ...base, limit: limit + listedAtUntil, until }, watch);
      batch.cancel();
      unfinished.current.delete(abandon);
      // A late answer: whatever superseded this load sets the state.
      if (!current()) return;

      for (const event of found) arrived.add(event);
      write();
      if (ours.size === 0) {
        latest.current.onEventsNotFound?.();
        return finish();
      }
      setNoEvents(false);
      finish();
    },
    [setFetching],
  );

  const refresh = useCallback(() => {
    if (fetching.current) return;
    const target = generation.current;
    const current = () => target === generation.current;
    const { eventKey: key, filter: base, relays: relayList, deletions: deletionFilter } = latest.current;
    setFetching(true, true);
    setNoEvents(false);
    setUnreachable(false);

    const isDeletion = (event: NostrEvent) => deletionFilter !== undefined && event.kind === DELETION_KIND;
    const arrived = new Arrivals();
    const write = () => {
      if (!current()) return;
      const state = useEventCache.getState();
      state.addDeletions(arrived.events.filter(isDeletion));
      const now = state.eventMap[key] ?? NO_EVENTS;
      const next = refreshedList(
        now,
        arrived.events.filter((event) => !isDeletion(event)),
        base,
      );
      const changed = next.length !== now.length || next.some((event, i) => event !== now[i]);
      if (changed) state.setEvents(key, next);
    };
    const batch = new FrameBatch(write);
    // What it merged so far stands: each event joined or replaced its own place.
    const abandon = () => batch.cancel();
    unfinished.current.add(abandon);
    const watch = (event: NostrEvent) => {
      if (!current()) return;
      arrived.add(event);
      batch.schedule();
      if (!isDeletion(event)) latest.current.onEvent?.(event);
    };
    const listedNow = useEventCache.getState().eventMap[key] ?? NO_EVENTS;
    const asked = [base, ...(deletionFilter ? [deletionFilter] : []), ...currentVersions(listedNow)];
    void runQuery(relayList, asked, watch).then(({ events: answer, answered }) => {
      batch.cancel();
      unfinished.current.delete(abandon);
      if (!current()) return;
      for (const event of answer) arrived.add(event);
      write();
      setNoEvents((useEventCache.getState().eventMap[key] ?? NO_EVENTS).length === 0);
      setUnreachable(!answered);
      setFetching(false, true);
    });
  }, [setFetching]);

  const invalidate = useCallback((key: CacheKey) => useEventCache.getState().setEvents(key, []), []);

  return { events, loading, status, waiting, loaded, noEvents, unreachable, loadOlderEvents, refresh, invalidate };
}
