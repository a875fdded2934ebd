// A list screen's view of `useEventQuery`: its events, whether it is busy,
// and "more" as one call that asks for the list's own page size.
import type { Filter, NostrEvent } from "nostr-tools";
import type { CacheKey } from "./cache-keys";
import { useEventQuery } from "./use-event-query";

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
}

export interface PagedList {
  events: NostrEvent[];
  /** A first load or a page of older events is under way. */
  busy: boolean;
  /** The first query found nothing. */
  noEvents: boolean;
  /** The first query got no answer from any relay. */
  unreachable: boolean;
  loadMore: () => void;
}

export function usePagedList({ filter, eventKey, relays, olderPage, onNothingOlder, onEvent, deletions }: PagedListOptions): PagedList {
  const { events, loading, status, noEvents, unreachable, loadOlderEvents } = useEventQuery({
    filter,
    eventKey,
    relays,
    onEventsNotFound: onNothingOlder,
    onEvent,
    deletions,
  });
  return {
    events,
    busy: loading || status === "fetching",
    noEvents,
    unreachable,
    loadMore: () => void loadOlderEvents(eventKey, olderPage),
  };
}
