// @vitest-environment node
// The event checks the pool's worker runs: libsecp256k1 in WebAssembly and the
// JavaScript path agree on every case, and the WebAssembly path is trusted
// only once it tells a known event from a tampered one.
import { beforeAll, describe, expect, it } from "vitest";
import { finalizeEvent, generateSecretKey, type NostrEvent } from "nostr-tools";
import { initNostrWasm, type Nostr } from "nostr-wasm";
import { checkInJavaScript, checkWith, selfTested, type EventCheck } from "./verify-event";

let wasm: Nostr;
beforeAll(async () => {
  wasm = await initNostrWasm();
});

const sign = (
  content: string,
  tags = [
    ["d", "x"],
    ["t", "topic"],
  ],
) => finalizeEvent({ kind: 30050, created_at: 1_700_000_000, tags, content }, generateSecretKey());
const good = sign("a bounty");
const other = sign("another bounty");
const flip = (hex: string, at: number) => hex.slice(0, at) + (hex[at] === "0" ? "1" : "0") + hex.slice(at + 1);
// Larger than the WebAssembly module's own memory.
const large = sign("x".repeat(1_200_000));

const CASES: [string, unknown, boolean][] = [
  ["a signed event", good, true],
  ["one larger than the WebAssembly module's memory", large, true],
  ["one with a tag larger than it", sign("", [["d", "x".repeat(1_200_000)]]), true],
  ["one whose content was changed", { ...good, content: "a better bounty" }, false],
  ["one whose tags were changed", { ...good, tags: [["d", "y"]] }, false],
  ["one whose id was changed", { ...good, id: flip(good.id, 10) }, false],
  ["one whose signature was changed", { ...good, sig: flip(good.sig, 100) }, false],
  ["one carrying another event's signature", { ...good, sig: other.sig }, false],
  ["one claiming another author", { ...good, pubkey: other.pubkey }, false],
  ["one whose id is in capitals", { ...good, id: good.id.toUpperCase() }, false],
  ["one whose signature is short", { ...good, sig: good.sig.slice(0, 120) }, false],
  ["one whose signature is not hex", { ...good, sig: "z".repeat(128) }, false],
  ["one without a signature", { ...good, sig: undefined }, false],
  ["one whose kind is text", { ...good, kind: "30050" }, false],
  ["one whose tag holds a number", { ...good, tags: [["d", 1]] }, false],
  ["not an object", "event", false],
  ["null", null, false],
];

describe.each([
  ["libsecp256k1 in WebAssembly", (): EventCheck => checkWith(wasm)],
  ["the JavaScript path", (): EventCheck => checkInJavaScript],
])("%s", (_name, check) => {
  it.each(CASES)("takes %s: %s", (_case, event, valid) => {
    // A copy each time: nostr-tools remembers its verdict on the object.
    expect(check()(structuredClone(event))).toBe(valid);
  });

  it("takes the same event again, as a second relay sends it", () => {
    expect(check()({ ...good })).toBe(true);
    expect(check()({ ...good })).toBe(true);
  });
});

describe("the self-test", () => {
  it("trusts libsecp256k1", () => {
    expect(selfTested(wasm)).toBe(wasm);
  });

  const broken = (verifyEvent: (event: NostrEvent) => void) => ({ ...wasm, verifyEvent });
  it.each([
    ["takes everything", broken(() => {})],
    [
      "refuses everything",
      broken(() => {
        throw new Error("signature is invalid");
      }),
    ],
  ])("refuses a WebAssembly path that %s", (_name, path) => {
    expect(selfTested(path)).toBeNull();
  });
});
