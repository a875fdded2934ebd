// A list screen's view of `useEventQuery`: its events, whether it is busy,
// "more" as one call that asks for the list's own page size, "refresh", and
// for lists that follow the relays live, what came since the list loaded.
import type { Filter, NostrEvent } from "nostr-tools";
import type { CacheKey } from "./cache-keys";
import { useEventQuery } from "./use-event-query";
import { useNewEvents, type NewEvents } from "./use-new-events";

export interface PagedListOptions {
  filter: Filter;
  eventKey: CacheKey;
  relays: readonly string[];
  /** How many older events one "more" asks for. */
  olderPage: number;
  /** Called when "more" finds nothing older. */
  onNothingOlder: () => void;
  /** Sees each event as it arrives. */
  onEvent?: (event: NostrEvent) => void;
  /** Deletion requests asked for in the first load's REQ (see `useEventQuery`). */
  deletions?: Filter;
  /** Once loaded, keep a subscription open for new events (see `useNewEvents`). */
  live?: boolean;
}

export interface PagedList {
  events: NostrEvent[];
  /** A first load, a refresh or a page of older events is under way. */
  busy: boolean;
  /** A first load or a refresh still waits for some relay. */
  waiting: boolean;
  /** The first query found nothing. */
  noEvents: boolean;
  /** The first query got no answer from any relay. */
  unreachable: boolean;
  loadMore: () => void;
  /** Asks the relays again and merges what changed. */
  refresh: () => void;
  /** What relays received since the list loaded (none unless `live`). */
  newEvents: NewEvents;
}

export function usePagedList({
  filter,
  eventKey,
  relays,
  olderPage,
  onNothingOlder,
  onEvent,
  deletions,
  live = false,
}: PagedListOptions): PagedList {
  const { events, loading, status, waiting, loaded, noEvents, unreachable, loadOlderEvents, refresh } = useEventQuery({
    filter,
    eventKey,
    relays,
    onEventsNotFound: onNothingOlder,
    onEvent,
    deletions,
  });
  const newEvents = useNewEvents({ filter, eventKey, relays, enabled: live && loaded });
  return {
    events,
    busy: loading || status === "fetching",
    waiting,
    noEvents,
    unreachable,
    loadMore: () => void loadOlderEvents(eventKey, olderPage),
    refresh,
    newEvents,
  };
}
