// What the user just published changes every cached list at once, so that
// returning to a list shows it without asking the relays again: a newer
// version of an addressable event takes the older one's place (or leaves a
// list whose filter it no longer matches), and a deletion request withdraws
// what it names from every list that reads through the cache.
import type { NostrEvent } from "nostr-tools";
import { DELETION_KIND } from "@/shared/model";
import { withNewerVersion } from "./merge";
import { versionKey } from "./order";
import { useEventCache } from "./store";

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
    eventMap[key] = withNewerVersion(list, event, state.filterMap[key]);
    changed ||= eventMap[key] !== list;
  }
  if (changed) useEventCache.setState({ eventMap });
}
