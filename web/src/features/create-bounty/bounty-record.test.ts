import { describe, expect, it } from "vitest";
import { getEventHash } from "nostr-tools";
import { newBountyIdentifier, unsignedBounty } from "./bounty-record";

const PUBKEY = "1b84c5567b126440995d3ed5aaba0565d71e1834604819ff9c17f5e9d5dd078f";
const values = {
  title: "  Fix the relay  ",
  description: "## Problem Description\r\n\n<b>as typed</b>  \n",
  tag: "nostr",
  reward: 21000,
  shouldNotify: true,
};

describe("unsignedBounty", () => {
  const record = unsignedBounty(values, PUBKEY, { nowMs: 1_700_000_000_999, d: "f".repeat(32) });

  it("sends its members in the order id, sig, kind, tags, content, pubkey, created_at", () => {
    expect(Object.keys(JSON.parse(JSON.stringify(record)))).toEqual([
      "id",
      "sig",
      "kind",
      "tags",
      "content",
      "pubkey",
      "created_at",
    ]);
  });

  it("carries the tags in order, the description and title exactly as typed, the time rounded down and its id", () => {
    expect(record).toEqual({
      id: getEventHash(record),
      sig: "",
      kind: 30050,
      tags: [
        ["d", "f".repeat(32)],
        ["title", "  Fix the relay  "],
        ["s", "open"],
        ["reward", "21000"],
        ["c", "BTC"],
        ["t", "nostr"],
      ],
      content: values.description,
      pubkey: PUBKEY,
      created_at: 1_700_000_000,
    });
  });

  it("writes the reward as a plain decimal integer", () => {
    const big = unsignedBounty({ ...values, reward: 999_999_999 }, PUBKEY);
    expect(big.tags[3]).toEqual(["reward", "999999999"]);
  });

  it("gives every new bounty a fresh 16-byte identifier", () => {
    const identifiers = new Set(Array.from({ length: 50 }, newBountyIdentifier));
    expect(identifiers.size).toBe(50);
    for (const d of identifiers) expect(d).toMatch(/^[0-9a-f]{32}$/);
    expect(unsignedBounty(values, PUBKEY).tags[0][1]).toMatch(/^[0-9a-f]{32}$/);
  });
});
