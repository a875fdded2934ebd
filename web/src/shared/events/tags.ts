// Reading tag values of Nostr events.
import type { NostrEvent } from "nostr-tools";

type Tagged = Pick<NostrEvent, "tags">;

// Element 1 of the first tag with this name; the first such tag decides even
// when it has no value.
export function getTagValue(name: string, event?: Tagged | null): string | undefined {
  const tag = event?.tags?.find((t) => t[0] === name);
  return tag?.[1];
}

// Element 1 of every tag with this name that has one, in tag order.
export function getTagValues(name: string, event?: Tagged | null): string[] {
  const values: string[] = [];
  for (const tag of event?.tags ?? []) {
    if (tag[0] === name && tag.length > 1) values.push(tag[1]);
  }
  return values;
}

// The first "i" tag (an external identity) whose value starts with the prefix.
export function findIdentityTag(prefix: string, tags?: string[][] | null): string[] | undefined {
  return tags?.find((t) => t[0] === "i" && typeof t[1] === "string" && t[1].startsWith(prefix));
}
