import { describe, expect, it } from "vitest";
import { finalizeEvent } from "nostr-tools";
import { makeIdentifier } from "@/shared/events";
import { unsignedApplication } from "./application-record";

const HUNTER = "1b84c5567b126440995d3ed5aaba0565d71e1834604819ff9c17f5e9d5dd078f";
const bounty = finalizeEvent(
  {
    kind: 30050,
    created_at: 1_700_000_000,
    content: "Do it",
    tags: [
      ["d", "abc"],
      ["title", "T"],
    ],
  },
  new Uint8Array(32).fill(3),
);
// Events from the pool may carry more than their NIP-01 members; the copy
// holds exactly those, in NIP-01 order.
const seen = { ...bounty, seenOn: ["wss://relay.example"] };
const { id, pubkey, created_at, kind, tags, content, sig } = bounty;
const copy = JSON.stringify({ id, pubkey, created_at, kind, tags, content, sig });

describe("unsignedApplication", () => {
  it.each([
    ["interest", { status: "applied" as const, content: "" }],
    ["a solution, exactly as typed", { status: "submitted" as const, content: "  See https://x.example\r\n\n" }],
    ["an empty solution", { status: "submitted" as const, content: "" }],
  ])("%s: members and tags in order", (_case, draft) => {
    const record = unsignedApplication(seen, HUNTER, "wss://pub.example", draft, 1_700_000_123);
    expect(Object.keys(record)).toEqual(["pubkey", "created_at", "kind", "tags", "content"]);
    expect(record).toEqual({
      pubkey: HUNTER,
      created_at: 1_700_000_123,
      kind: 30051,
      tags: [
        ["a", `30050:${bounty.pubkey}:abc`, "wss://pub.example"],
        ["p", bounty.pubkey],
        ["bounty", copy],
        ["s", draft.status],
        ["d", makeIdentifier(bounty.id, HUNTER)],
      ],
      content: draft.content,
    });
  });
});
