import { createHash } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bech32 } from "@scure/base";
import { finalizeEvent, getEventHash, getPublicKey, nip19, type NostrEvent } from "nostr-tools";
import {
  addressTagValue,
  computeEventId,
  createNaddr,
  findIdentityTag,
  getTagValue,
  getTagValues,
  isAddress,
  makeIdentifier,
  MALFORMED_EVENT,
  nowInSeconds,
  replacementCreatedAt,
  shortHash,
  signNostrEvent,
  slugify,
} from "./index";

const PUBKEY = "1b84c5567b126440995d3ed5aaba0565d71e1834604819ff9c17f5e9d5dd078f";
const withTags = (tags: string[][]) => ({ tags });

describe("tag values", () => {
  it.each([
    { name: "d", tags: [["d"], ["d", "second"]], expected: undefined },
    {
      name: "d",
      tags: [
        ["x", "1"],
        ["d", "first"],
        ["d", "second"],
      ],
      expected: "first",
    },
    { name: "d", tags: [], expected: undefined },
    { name: "title", tags: [["d", "x"]], expected: undefined },
  ])("getTagValue($name) of $tags", ({ name, tags, expected }) => {
    expect(getTagValue(name, withTags(tags))).toBe(expected);
  });

  it("getTagValue of a missing event is undefined", () => {
    expect(getTagValue("d", undefined)).toBeUndefined();
  });

  it("getTagValues skips tags without a value and keeps tag order", () => {
    expect(getTagValues("t", withTags([["t", "a"], ["t"], ["p", "x"], ["t", "c"]]))).toEqual(["a", "c"]);
    expect(getTagValues("t", withTags([["p", "x"]]))).toEqual([]);
  });

  it("findIdentityTag finds the first i tag with the prefix", () => {
    const tags = [
      ["i", "twitter:bob", "1"],
      ["x", "github:no"],
      ["i", "github:alice", "gist1"],
      ["i", "github:bob", "gist2"],
    ];
    expect(findIdentityTag("github", tags)).toEqual(["i", "github:alice", "gist1"]);
    expect(findIdentityTag("mastodon", tags)).toBeUndefined();
  });
});

describe("addresses", () => {
  it("addressTagValue gives the same text for a numeric and a text kind", () => {
    expect(addressTagValue("30050", PUBKEY, "my-bounty")).toBe(`30050:${PUBKEY}:my-bounty`);
    expect(addressTagValue(30050, PUBKEY, "my-bounty")).toBe(addressTagValue("30050", PUBKEY, "my-bounty"));
  });

  it.each([
    [addressTagValue(30050, PUBKEY, "d"), true],
    ["a".repeat(64), false],
    ["a::b", false],
    ["a:::b", true],
    [":a:b", false],
    ["a:b:", false],
    ["a:b:c:d", true],
    ["", false],
  ])("isAddress(%j) is %s", (text, expected) => {
    expect(isAddress(text)).toBe(expected);
  });
});

describe("createNaddr", () => {
  const bounty = { kind: 30050, pubkey: PUBKEY, tags: [["d", "fix-the-bug-1a2b"]] };
  const relays = ["wss://one.example", "wss://two.example"];

  it("round-trips through nip19 with relays in order", () => {
    const naddr = createNaddr(bounty, relays)!;
    expect(nip19.decode(naddr)).toEqual({
      type: "naddr",
      data: { identifier: "fix-the-bug-1a2b", pubkey: PUBKEY, kind: 30050, relays },
    });
  });

  it("writes kind, author, relays, identifier in this order", () => {
    const { prefix, words } = bech32.decode(createNaddr(bounty, relays) as `${string}1${string}`, 5000);
    expect(prefix).toBe("naddr");
    const bytes = Array.from(bech32.fromWords(words));
    const entries: [number, number[]][] = [];
    for (let i = 0; i < bytes.length; i += 2 + bytes[i + 1]) {
      entries.push([bytes[i], bytes.slice(i + 2, i + 2 + bytes[i + 1])]);
    }
    expect(entries.map(([type]) => type)).toEqual([3, 2, 1, 1, 0]);
    expect(entries[0][1]).toEqual([0, 0, 0x75, 0x62]); // 30050 big-endian
    expect(new TextDecoder().decode(new Uint8Array(entries[2][1]))).toBe(relays[0]);
  });

  it("yields undefined without a d tag or with an identifier too long to encode", () => {
    expect(createNaddr({ ...bounty, tags: [["title", "x"]] })).toBeUndefined();
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(createNaddr({ ...bounty, tags: [["d", "x".repeat(256)]] })).toBeUndefined();
    vi.restoreAllMocks();
  });
});

describe("identifiers", () => {
  const sha = (text: string) => createHash("sha256").update(text, "utf8").digest("hex");

  it.each([
    ["Fix The Bug!  Now", "fix-the-bug-now"],
    ["snake_case and 42 digits", "snake_case-and-42-digits"],
    ["Ünïcode—dash", "ncodedash"],
    ["tabs\t\tand\nlines", "tabs-and-lines"],
  ])("slugify(%j) is %j", (text, expected) => {
    expect(slugify(text)).toBe(expected);
  });

  it("shortHash is a prefix of the SHA-256 of the UTF-8 text", () => {
    expect(shortHash("héllo", 12)).toBe(sha("héllo").slice(0, 12));
  });

  it("makeIdentifier of an event id and a pubkey is the id, '-', and 12 hex digits", () => {
    const id = "f".repeat(63) + "0";
    const identifier = makeIdentifier(id, PUBKEY);
    expect(identifier).toMatch(new RegExp(`^${id}-[0-9a-f]{12}$`));
    expect(identifier.slice(-12)).toBe(sha(id + PUBKEY).slice(0, 12));
  });
});

describe("computeEventId", () => {
  // Id computed separately from the NIP-01 serialisation of this event.
  const known = {
    kind: 1,
    created_at: 1700000000,
    tags: [
      ["t", "nostr"],
      ["e", "x", ""],
    ],
    content: 'hello "world"\n✓',
    pubkey: PUBKEY,
  };

  it("matches the id of a known event and nostr-tools", () => {
    expect(computeEventId(known)).toBe("a5365656e414e0657f427871841a1823f7f3f15c01d4eaef59271d2a5076e569");
    const other = { ...known, tags: [], content: "" };
    expect(computeEventId(other)).toBe(getEventHash(other));
  });

  it.each([
    ["upper-case pubkey", { ...known, pubkey: PUBKEY.toUpperCase() }],
    ["short pubkey", { ...known, pubkey: PUBKEY.slice(1) }],
    ["text kind", { ...known, kind: "1" }],
    ["missing content", { ...known, content: undefined }],
    ["text created_at", { ...known, created_at: "1700000000" }],
    ["tags not an array", { ...known, tags: "t" }],
    ["tag not an array", { ...known, tags: ["t"] }],
    ["null in a tag", { ...known, tags: [["t", null]] }],
    ["array in a tag", { ...known, tags: [["t", ["x"]]] }],
    ["not an object", null],
  ])("rejects %s", (_name, event) => {
    expect(() => computeEventId(event as never)).toThrow(MALFORMED_EVENT);
  });
});

describe("signNostrEvent", () => {
  const secret = new Uint8Array(32).fill(7);
  const unsigned = () => ({ kind: 1, created_at: 1700000000, tags: [], content: "hi", pubkey: "stale" });

  afterEach(() => {
    delete window.nostr;
    vi.restoreAllMocks();
  });

  it("yields undefined and logs when there is no window.nostr", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    expect(await signNostrEvent(unsigned())).toBeUndefined();
    expect(log).toHaveBeenCalledWith("nostr not defined");
  });

  it("asks the key on every signing and fills pubkey and id in place", async () => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    const getPublicKey_ = vi.fn(async () => getPublicKey(secret));
    window.nostr = {
      getPublicKey: getPublicKey_,
      signEvent: async (event) => finalizeEvent(event as NostrEvent, secret),
    };
    const event = unsigned();
    const signed = await signNostrEvent(event);
    await signNostrEvent(unsigned());
    expect(getPublicKey_).toHaveBeenCalledTimes(2);
    expect(event.pubkey).toBe(getPublicKey(secret));
    expect(signed?.id).toBe(computeEventId(event));
    expect(signed?.sig).toMatch(/^[0-9a-f]{128}$/);
  });

  it.each([
    ["refuses to sign", { signEvent: () => Promise.reject(new Error("user refused")) }, "user refused"],
    ["cannot give a key", { getPublicKey: () => Promise.reject(new Error("no key")) }, "no key"],
    [
      "answers with a bad signature",
      { signEvent: async (e: object) => ({ ...e, sig: "0".repeat(128) }) },
      "valid signature",
    ],
  ])("yields undefined and reports when the signer %s", async (_name, overrides, message) => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    window.nostr = {
      getPublicKey: async () => getPublicKey(secret),
      signEvent: async (event) => finalizeEvent(event as NostrEvent, secret),
      ...overrides,
    } as typeof window.nostr;
    const onError = vi.fn();
    expect(await signNostrEvent(unsigned(), onError)).toBeUndefined();
    expect(onError).toHaveBeenCalledTimes(1);
    expect(String(onError.mock.calls[0][0])).toContain(message);
  });
});

describe("created_at", () => {
  const now = 1_700_000_000_999; // ms

  it("is the current second, rounded down", () => {
    expect(nowInSeconds(now)).toBe(1_700_000_000);
  });

  it.each([
    ["nothing to replace", undefined, 1_700_000_000],
    ["a version from an earlier second", { created_at: 1_699_999_990 }, 1_700_000_000],
    ["a version from the same second", { created_at: 1_700_000_000 }, 1_700_000_001],
    ["a version from a later second (clock behind)", { created_at: 1_700_000_050 }, 1_700_000_051],
  ])("of a replacement for %s", (_case, previous, expected) => {
    expect(replacementCreatedAt(previous, now)).toBe(expected);
  });
});
