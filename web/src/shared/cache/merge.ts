// How the events of a query, arriving relay by relay, are written into a
// cached list. A first load or an older page is computed again from all
// that has arrived so far at every write, so that once every relay has
// finished the list is exactly what one write of the whole answer gives;
// events that others put under the key meanwhile are kept apart by id.
// A refresh or the press on "new bounties" merges into the list as it is.
import type { Filter, NostrEvent } from "nostr-tools";
import { matchFilter } from "nostr-tools/filter";
import { joinById, latestVersions, newestFirst, unlisted, versionKey } from "./order";

export interface Written {
  list: NostrEvent[];
  /** The ids in `list` that came from the answer, not from the key's other writers. */
  ours: ReadonlySet<string>;
}

const othersIn = (current: readonly NostrEvent[], ours: ReadonlySet<string>) => current.filter((e) => !ours.has(e.id));

function written(list: NostrEvent[], others: readonly NostrEvent[]): Written {
  const theirs = new Set(others.map((e) => e.id));
  return { list, ours: new Set(list.filter((e) => !theirs.has(e.id)).map((e) => e.id)) };
}

/** A first load: what others put under the key stays in front, then what
 * arrived, newest first; one version of each addressable event. */
export function firstLoadList(
  current: readonly NostrEvent[],
  ours: ReadonlySet<string>,
  found: readonly NostrEvent[],
): Written {
  const others = othersIn(current, ours);
  return written(latestVersions(joinById(others, newestFirst(found))), others);
}

/** An older page: the newest `limit` of what arrived that the list does not
 * hold yet, appended. */
export function olderPageList(
  current: readonly NostrEvent[],
  ours: ReadonlySet<string>,
  found: readonly NostrEvent[],
  limit: number,
): Written {
  const others = othersIn(current, ours);
  const page = newestFirst(latestVersions(unlisted(found, others))).slice(0, limit);
  return written(joinById(others, page), others);
}

// Only what an event carries decides whether a list wants it; the paging
// window (since, until, limit) is the list's own business.
export function contentOf({ since: _since, until: _until, limit: _limit, ...rest }: Filter): Filter {
  return rest;
}

/** The list with `newer` in place of its listed older version, or without
 * it when `newer` no longer matches the list's filter; unchanged when the
 * list holds no version of it, or holds this one or a later one. */
export function withNewerVersion(list: NostrEvent[], newer: NostrEvent, filter: Filter | undefined): NostrEvent[] {
  const version = versionKey(newer);
  if (version === undefined) return list;
  const at = list.findIndex((e) => versionKey(e) === version);
  if (at < 0) return list;
  const held = list[at];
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

// Each addition before the first listed event older than it; the listed
// events keep their order.
function insertNewestFirst(list: readonly NostrEvent[], additions: readonly NostrEvent[]): NostrEvent[] {
  if (additions.length === 0) return [...list];
  const sorted = newestFirst(additions);
  const result: NostrEvent[] = [];
  let next = 0;
  for (const event of list) {
    while (next < sorted.length && sorted[next].created_at > event.created_at) result.push(sorted[next++]);
    result.push(event);
  }
  return result.concat(sorted.slice(next));
}

/** What arrived that the list, asked with `filter`, would add: it matches
 * the filter, is not listed, and is no older version of a listed event nor
 * beaten by a newer version that arrived too. */
export function freshEvents(list: readonly NostrEvent[], found: readonly NostrEvent[], filter: Filter): NostrEvent[] {
  const wanted = contentOf(filter);
  return unlisted(latestVersions(found), list).filter((e) => matchFilter(wanted, e));
}

/** A list asked again: newer versions of listed events take their place (or
 * leave, when they no longer match the filter), and events the list lacks
 * join it by their time. `found` is all that arrived so far, so that an
 * older version coming after a newer one changes nothing. */
export function refreshedList(
  current: readonly NostrEvent[],
  found: readonly NostrEvent[],
  filter: Filter,
): NostrEvent[] {
  let list = [...current];
  for (const event of latestVersions(found)) list = withNewerVersion(list, event, filter);
  return insertNewestFirst(list, freshEvents(list, found, filter));
}
