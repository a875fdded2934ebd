// What the user just published changes every cached list at once, so that
// returning to a list shows it without asking the relays again: a newer
// version of an addressable event takes the older one's place (or leaves a
// list whose filter it no longer matches), and a deletion request withdraws
// what it names from every list that reads through the cache.
import type { Filter, NostrEvent } from "nostr-tools";
import { matchFilter } from "nostr-tools/filter";
import { DELETION_KIND } from "@/shared/model";
import { versionKey } from "./order";
import { useEventCache } from "./store";

// Only what an event carries decides whether a list wants it; the paging
// window (since, until, limit) is the list's own business.
function contentOf({ since: _since, until: _until, limit: _limit, ...rest }: Filter): Filter {
  return rest;
}

function withNewerVersion(list: NostrEvent[], newer: NostrEvent, version: string, filter: Filter | undefined): NostrEvent[] {
  const at = list.findIndex((e) => versionKey(e) === version);
  if (at < 0) return list;
  const held = list[at];
  // The list already holds this version or a later one.
  if (held.id === newer.id || held.created_at > newer.created_at) return list;
  const stays = filter === undefined || matchFilter(contentOf(filter), newer);
  const next: NostrEvent[] = [];
  list.forEach((event, i) => {
    if (i === at) {
      if (stays) next.push(newer);
    } else if (versionKey(event) !== version) {
      next.push(event);
    }
  });
  return next;
}

/** Shows `event`, which the user has just published, in every cached list and
 * single-event entry: a deletion request withdraws its targets everywhere; a
 * newer version of an addressable event replaces the listed one in place, or
 * removes it from lists whose filter does not match the new version. Lists
 * that never held the event are left alone. */
export function applyToCachedLists(event: NostrEvent): void {
  const state = useEventCache.getState();
  if (event.kind === DELETION_KIND) {
    state.addDeletions([event]);
    return;
  }
  const version = versionKey(event);
  if (version === undefined) return;
  let changed = false;
  const eventMap: Record<string, NostrEvent[]> = {};
  for (const [key, list] of Object.entries(state.eventMap)) {
    eventMap[key] = withNewerVersion(list, event, version, state.filterMap[key]);
    changed ||= eventMap[key] !== list;
  }
  if (changed) useEventCache.setState({ eventMap });
}
