// Batched lookup of events that refer to an event id ("#e") or an address ("#a").
import { useEffect, useMemo } from "react";
import type { Filter, NostrEvent } from "nostr-tools";
import { getTagValue, isAddress } from "@/shared/events";
import { withoutDeleted } from "@/shared/model";
import { cacheKeys, type RelatedPrefix } from "./cache-keys";
import { latestVersions, unlisted } from "./order";
import { useEventCache } from "./store";
import { useStableValue } from "./use-stable-value";

interface RelatedRequest {
  kind: number;
  keyPrefix: RelatedPrefix;
  relays: readonly string[];
  // The most recent reference decides between "#a" and "#e".
  reference: string;
}

async function fetchRelated(references: string[], request: RelatedRequest): Promise<void> {
  const tag = isAddress(request.reference) ? "a" : "e";
  const filter: Filter = tag === "a" ? { kinds: [request.kind], "#a": references } : { kinds: [request.kind], "#e": references };
  const { pool } = useEventCache.getState();
  let found: NostrEvent[];
  let answered: boolean;
  try {
    ({ events: found, answered } = await pool.query(request.relays, filter));
  } catch (error) {
    console.error("related events query failed", error);
    return;
  }
  // Two relays may hold two versions of one application: count it once.
  for (const event of latestVersions(found)) {
    const value = getTagValue(tag, event);
    if (value === undefined) continue;
    const key = cacheKeys.related(request.keyPrefix, value);
    const { eventMap, addEvent } = useEventCache.getState();
    // A reference asked twice before its answer came must not count twice.
    if (unlisted([event], eventMap[key] ?? []).length === 0) continue;
    addEvent(key, event);
  }
  // A reference some relay answered for without events has none, which is
  // known too: its list is empty, not missing, and is not asked again. One
  // no relay answered stays unknown.
  if (!answered) return;
  for (const reference of references) {
    const key = cacheKeys.related(request.keyPrefix, reference);
    const { eventMap, setEvents } = useEventCache.getState();
    if (eventMap[key] === undefined) setEvents(key, []);
  }
}

// The list under "<keyPrefix>-<reference>", or undefined until a relay has
// answered for it. Without a reference nothing is asked and nothing is found.
export function useRelatedEventsQuery(
  kind: number,
  reference: string | undefined,
  keyPrefix: RelatedPrefix,
  relays: readonly string[],
): NostrEvent[] | undefined {
  const found = useEventCache((s) => (reference === undefined ? undefined : s.eventMap[cacheKeys.related(keyPrefix, reference)]));
  const deletions = useEventCache((s) => s.deletions);
  // An event its author withdrew is not counted.
  const events = useMemo(() => found && withoutDeleted(found, deletions), [found, deletions]);
  const stableRelays = useStableValue(relays);

  useEffect(() => {
    if (reference === undefined) return;
    const { eventMap, relatedBatch } = useEventCache.getState();
    if (eventMap[cacheKeys.related(keyPrefix, reference)] !== undefined) return;
    const request: RelatedRequest = { kind, keyPrefix, relays: stableRelays, reference };
    relatedBatch.add(reference, (references) => fetchRelated(references, request));
  }, [kind, reference, keyPrefix, stableRelays]);

  return events;
}
