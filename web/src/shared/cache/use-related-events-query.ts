// Batched lookup of events that refer to an event id ("#e") or an address ("#a").
import { useEffect, useMemo } from "react";
import type { Filter, NostrEvent } from "nostr-tools";
import { getTagValue, isAddress } from "@/shared/events";
import { withoutDeleted } from "@/shared/model";
import { cacheKeys, type RelatedPrefix } from "./cache-keys";
import { FrameBatch } from "./frame-batch";
import { latestVersions, unlisted } from "./order";
import { useEventCache } from "./store";
import { useStableValue } from "./use-stable-value";

interface RelatedRequest {
  kind: number;
  keyPrefix: RelatedPrefix;
  relays: readonly string[];
  // The most recent reference decides between "#a" and "#e".
  reference: string;
  progressive: boolean;
}

// Writes what arrived for each reference: after whatever else its key holds
// (the user's own new application, say), the newest version of each event
// that arrived, in arrival order, unless the key holds it or a version of it.
// Computed again from all that arrived at every write, so the end is the
// same however the events were spread over the writes.
class RelatedWriter {
  private readonly arrived: NostrEvent[] = [];
  // Per key, the ids this lookup wrote there.
  private readonly ours = new Map<string, ReadonlySet<string>>();

  constructor(
    private readonly tag: "a" | "e",
    private readonly keyPrefix: RelatedPrefix,
  ) {}

  add(event: NostrEvent): void {
    this.arrived.push(event);
  }

  write(): void {
    const byKey = new Map<string, NostrEvent[]>();
    // Two relays may hold two versions of one application: count it once.
    for (const event of latestVersions(this.arrived)) {
      const value = getTagValue(this.tag, event);
      if (value === undefined) continue;
      const key = cacheKeys.related(this.keyPrefix, value);
      byKey.set(key, [...(byKey.get(key) ?? []), event]);
    }
    const { eventMap } = useEventCache.getState();
    const changes: Record<string, NostrEvent[]> = {};
    for (const [key, found] of byKey) {
      const ours = this.ours.get(key) ?? new Set<string>();
      const listed = eventMap[key] ?? [];
      const others = listed.filter((e) => !ours.has(e.id));
      // A reference asked twice before its answer came must not count twice.
      const added = unlisted(found, others);
      this.ours.set(key, new Set(added.map((e) => e.id)));
      const next = [...others, ...added];
      if (next.length !== listed.length || next.some((e, i) => e !== listed[i])) changes[key] = next;
    }
    if (Object.keys(changes).length > 0) useEventCache.setState((s) => ({ eventMap: { ...s.eventMap, ...changes } }));
  }
}

async function fetchRelated(references: string[], request: RelatedRequest): Promise<void> {
  const tag = isAddress(request.reference) ? "a" : "e";
  const filter: Filter =
    tag === "a" ? { kinds: [request.kind], "#a": references } : { kinds: [request.kind], "#e": references };
  const { pool } = useEventCache.getState();
  const writer = new RelatedWriter(tag, request.keyPrefix);
  // Counts show as each relay answers, not once the slowest has.
  const batch = new FrameBatch(() => writer.write());
  let answered: boolean;
  try {
    ({ answered } = await pool.query(request.relays, filter, (event) => {
      writer.add(event);
      if (request.progressive) batch.schedule();
    }));
  } catch (error) {
    console.error("related events query failed", error);
    return;
  } finally {
    batch.cancel();
    writer.write();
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
// `progressive`: events are filed as relays send them (counts); without it,
// once every relay has finished, for lists whose presence reads as the whole
// answer (receipts: an entry means "known whether paid").
export function useRelatedEventsQuery(
  kind: number,
  reference: string | undefined,
  keyPrefix: RelatedPrefix,
  relays: readonly string[],
  { progressive = true }: { progressive?: boolean } = {},
): NostrEvent[] | undefined {
  const found = useEventCache((s) =>
    reference === undefined ? undefined : s.eventMap[cacheKeys.related(keyPrefix, reference)],
  );
  const deletions = useEventCache((s) => s.deletions);
  // An event its author withdrew is not counted.
  const events = useMemo(() => found && withoutDeleted(found, deletions), [found, deletions]);
  const stableRelays = useStableValue(relays);

  useEffect(() => {
    if (reference === undefined) return;
    const { eventMap, relatedBatch } = useEventCache.getState();
    if (eventMap[cacheKeys.related(keyPrefix, reference)] !== undefined) return;
    const request: RelatedRequest = { kind, keyPrefix, relays: stableRelays, reference, progressive };
    relatedBatch.add(reference, (references) => fetchRelated(references, request));
  }, [kind, reference, keyPrefix, stableRelays, progressive]);

  return events;
}
