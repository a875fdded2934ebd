import { describe, expect, it } from "vitest";
import { getEventHash, type NostrEvent } from "nostr-tools";
import { editedBounty, formInputOf } from "./edited-bounty";

const PUBKEY = "1b84c5567b126440995d3ed5aaba0565d71e1834604819ff9c17f5e9d5dd078f";
const bounty: NostrEvent = {
  id: "e".repeat(64),
  sig: "0".repeat(128),
  kind: 30050,
  pubkey: PUBKEY,
  created_at: 1_700_000_000,
  content: "old text",
  tags: [
    ["d", "abc"],
    ["title", "Old title"],
    ["s", "open"],
    ["reward", "21000"],
    ["c", "BTC"],
    ["t", "nostr", "extra"],
    ["t", "bitcoin"],
    ["client", "someone else's"],
  ],
};
const unchanged = { ...formInputOf(bounty), reward: 21000 };

describe("editedBounty", () => {
  it.each([
    ["nothing edited", unchanged, {}, bounty.tags],
    [
      "title, topic and reward edited",
      { ...unchanged, title: "New title", tag: "dev", reward: 500 },
      {},
      [
        ["d", "abc"],
        ["title", "New title"],
        ["s", "open"],
        ["reward", "500"],
        ["c", "BTC"],
        ["t", "dev", "extra"],
        ["t", "bitcoin"],
        ["client", "someone else's"],
      ],
    ],
    ["a locked reward kept whatever the form says", { ...unchanged, reward: 500 }, { keepReward: true }, bounty.tags],
  ])("%s: every tag in its place", (_case, values, options, tags) => {
    const record = editedBounty(bounty, values, { nowMs: 1_600_000_000_000, ...options });
    expect(record.tags).toEqual(tags);
    expect(record.id).toBe(getEventHash(record));
  });

  it.each([
    ["a clock behind the bounty", 1_600_000_000_000, 1_700_000_001],
    ["the same second", 1_700_000_000_500, 1_700_000_001],
    ["a later clock", 1_800_000_000_000, 1_800_000_000],
  ])("writes a created_at later than the bounty's with %s", (_case, nowMs, createdAt) => {
    expect(editedBounty(bounty, unchanged, { nowMs }).created_at).toBe(createdAt);
  });

  it("keeps kind and author, and carries the description as content", () => {
    const record = editedBounty(bounty, { ...unchanged, description: "new text" });
    expect(record).toMatchObject({ kind: 30050, pubkey: PUBKEY, content: "new text" });
  });
});
