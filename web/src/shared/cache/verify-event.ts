// Whether an event from a relay is what it says: its id the SHA-256 of its
// serialised content, its signature its author's BIP-340 signature of that id.
// libsecp256k1 compiled to WebAssembly checks it once loaded and found sound on
// a known event (verify-worker.ts loads it); the JavaScript path of nostr-tools
// does otherwise. In WebKitGTK's JavaScriptCore that path (BigInt arithmetic)
// takes 15 to 30 ms an event and about a second for the first, libsecp256k1
// about 1 ms.
import type { NostrEvent } from "nostr-tools";
import { validateEvent, verifyEvent as verifyInJavaScript } from "nostr-tools/pure";
import type { Nostr } from "nostr-wasm";

export type EventCheck = (event: unknown) => boolean;

const ID = /^[0-9a-f]{64}$/;
const SIGNATURE = /^[0-9a-fA-F]{128}$/;

// The fields as the checks read them. The id is compared as text with the
// computed one by the JavaScript path, so it is held to lower case here too.
function wellFormed(event: unknown): event is NostrEvent {
  if (!validateEvent(event)) return false;
  const { id, sig } = event as Partial<NostrEvent>;
  return typeof id === "string" && ID.test(id) && typeof sig === "string" && SIGNATURE.test(sig);
}

export const checkInJavaScript: EventCheck = (event) => wellFormed(event) && verifyInJavaScript(event);

// nostr-wasm serialises the event into its own memory, a fixed 1 MiB, and
// running out of it there leaves its allocator in doubt: events that might not
// fit go to the JavaScript path. Six bytes a character covers JSON's escapes.
const WASM_EVENT_CHARACTERS = 128 * 1024;

function fitsWasm(event: NostrEvent): boolean {
  let characters = event.content.length;
  for (const tag of event.tags) for (const value of tag) characters += value.length + 3;
  return characters <= WASM_EVENT_CHARACTERS;
}

// What the WebAssembly path refuses is asked of the JavaScript path as well,
// so that a fault of its own never costs a valid event.
export function checkWith(wasm: Nostr): EventCheck {
  return (event) => {
    if (!wellFormed(event)) return false;
    if (!fitsWasm(event)) return checkInJavaScript(event);
    try {
      wasm.verifyEvent(event);
      return true;
    } catch {
      return checkInJavaScript(event);
    }
  };
}

// A signed event, and the same with one bit of its signature changed.
const KNOWN: NostrEvent = {
  kind: 1,
  created_at: 1700000000,
  tags: [["t", "check"]],
  content: "A known event: the verifier checks itself on it before it is trusted.",
  pubkey: "bfb119c090d03cc73195dea08a3851a6e6a85859a3bb7535bed5f99e9493be22",
  id: "9c72999b50e367dbddf0296da1e9093672f9bef24249da7c950d03c08c827ccd",
  sig:
    "eb4aadb5409e4317b6d1995941b39c91bc43a09254e70ff548b33ddb95127a15" +
    "0dbc7e038887d8147d0ade7ec0c5ec832b7319f3b70786caa51337fa3d7ec2fd",
};
const TAMPERED: NostrEvent = { ...KNOWN, sig: KNOWN.sig.slice(0, 127) + "c" };

// JavaScriptCore runs new WebAssembly in its interpreter, where the first
// checks take over 100 ms each; a few rounds here have it compiled before the
// relays' events come.
const WARM_UP_ROUNDS = 4;

const accepts = (wasm: Nostr, event: NostrEvent) => {
  try {
    wasm.verifyEvent({ ...event });
    return true;
  } catch {
    return false;
  }
};

// The WebAssembly path once it took the known event and refused the tampered
// one, every round; null when it did not.
export function selfTested(wasm: Nostr): Nostr | null {
  for (let round = 0; round < WARM_UP_ROUNDS; round++) {
    if (!accepts(wasm, KNOWN) || accepts(wasm, TAMPERED)) return null;
  }
  return wasm;
}
