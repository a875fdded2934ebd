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
