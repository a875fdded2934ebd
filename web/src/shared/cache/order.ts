import type { NostrEvent } from "nostr-tools";

// Newest first; equal created_at keep their arrival order (Array.sort is stable).
export function newestFirst(events: readonly NostrEvent[]): NostrEvent[] {
  return [...events].sort((a, b) => b.created_at - a.created_at);
}

// The lists joined in order, keeping only the first event of each id.
export function joinById(...lists: readonly (readonly NostrEvent[])[]): NostrEvent[] {
  const seen = new Set<string>();
  const joined: NostrEvent[] = [];
  for (const event of lists.flat()) {
    if (seen.has(event.id)) continue;
    seen.add(event.id);
    joined.push(event);
  }
  return joined;
}

const isAddressable = (kind: number) => kind >= 30000 && kind < 40000;

// An addressable event's version key: kind, author and "d" value.
export function versionKey(event: NostrEvent): string | undefined {
  if (!isAddressable(event.kind)) return undefined;
  const d = event.tags.find((tag) => tag[0] === "d")?.[1] ?? "";
  return `${event.kind}:${event.pubkey}:${d}`;
}

// Relays replace an addressable event by its newer version, but several relays
// together can still send both: keep only the newest of each (on equal times
// the lowest id, as relays do). Order and every other event stay as they are.
export function latestVersions(events: readonly NostrEvent[]): NostrEvent[] {
  const winners = new Map<string, NostrEvent>();
  for (const event of events) {
    const key = versionKey(event);
    if (key === undefined) continue;
    const best = winners.get(key);
    if (!best || event.created_at > best.created_at || (event.created_at === best.created_at && event.id < best.id)) {
      winners.set(key, event);
    }
  }
  return events.filter((event) => {
    const key = versionKey(event);
    return key === undefined || winners.get(key) === event;
  });
}

// Events of `found` that are neither listed nor an older version of a listed one.
export function unlisted(found: readonly NostrEvent[], listed: readonly NostrEvent[]): NostrEvent[] {
  const ids = new Set(listed.map((e) => e.id));
  const versions = new Set(listed.map(versionKey).filter((key) => key !== undefined));
  return found.filter((e) => {
    if (ids.has(e.id)) return false;
    const key = versionKey(e);
    return key === undefined || !versions.has(key);
  });
}
