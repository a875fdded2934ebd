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
}

export interface PagedList {
  events: NostrEvent[];
  /** A first load or a page of older events is under way. */
  busy: boolean;
  /** The first query found nothing. */
  noEvents: boolean;
  loadMore: () => void;
}

export function usePagedList({ filter, eventKey, relays, olderPage, onNothingOlder }: PagedListOptions): PagedList {
  const { events, loading, status, noEvents, loadOlderEvents } = useEventQuery({
    filter,
    eventKey,
    relays,
    onEventsNotFound: onNothingOlder,
  });
  return {
    events,
    busy: loading || status === "fetching",
    noEvents,
    loadMore: () => void loadOlderEvents(eventKey, olderPage),
  };
}
