// Rules for editing a relay list: every entry a usable relay address, no
// entry twice, never an empty list.
import { normalizeURL } from "nostr-tools/utils";
import { isRelayUrl } from "@/shared/stores";

export type RelayListChange = { ok: true; relays: string[] } | { ok: false; error: string };

function sameRelay(a: string, b: string): boolean {
  try {
    return normalizeURL(a) === normalizeURL(b);
  } catch {
    return a === b;
  }
}

export function addRelay(relays: readonly string[], input: string): RelayListChange {
  const url = input.trim();
  if (url === "") return { ok: false, error: "Enter a relay address." };
  if (!isRelayUrl(url)) {
    return {
      ok: false,
      error:
        "A relay address starts with wss:// (ws:// only for relays on this computer), e.g. wss://relay.example.com.",
    };
  }
  if (relays.some((relay) => sameRelay(relay, url))) {
    return { ok: false, error: "This relay is already in the list." };
  }
  return { ok: true, relays: [...relays, url] };
}

export function removeRelay(relays: readonly string[], url: string): RelayListChange {
  if (!relays.includes(url)) return { ok: true, relays: [...relays] };
  // A list restored from storage may hold the same entry twice.
  const rest = relays.filter((relay) => relay !== url);
  if (rest.length === 0) {
    return { ok: false, error: "Keep at least one relay: add another before removing this one." };
  }
  return { ok: true, relays: rest };
}
