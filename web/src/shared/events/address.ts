// Addresses of addressable events and their naddr form.
import type { NostrEvent } from "nostr-tools";
import * as nip19 from "nostr-tools/nip19";
import { getTagValue } from "./tags";

export function addressTagValue(kind: number | string, pubkey: string, d: string): string {
  return `${kind}:${pubkey}:${d}`;
}

// An address can be cut at two of its ":" into three non-empty pieces; an
// event id has no ":" at all.
export function isAddress(reference: string): boolean {
  const first = reference.indexOf(":", 1);
  const last = reference.lastIndexOf(":", reference.length - 2);
  return first !== -1 && last - first >= 2;
}

// Entries are written kind (3), author (2), relay hints (1) in list order,
// identifier (0). Yields undefined for an event without "d" tag or with a
// value that cannot be encoded (a TLV value holds at most 255 bytes).
export function createNaddr(
  event: Pick<NostrEvent, "kind" | "pubkey" | "tags">,
  relays: readonly string[] = [],
): string | undefined {
  const identifier = getTagValue("d", event);
  if (identifier === undefined) return undefined;
  try {
    return nip19.naddrEncode({ identifier, pubkey: event.pubkey, kind: event.kind, relays: [...relays] });
  } catch (error) {
    console.error("could not encode naddr", error);
    return undefined;
  }
}
