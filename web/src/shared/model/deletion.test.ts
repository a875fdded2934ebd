import { describe, expect, it } from "vitest";
import type { NostrEvent } from "nostr-tools";
import { deletionRequest, isDeletedBy, withoutDeleted } from "./deletion";

const author = "a".repeat(64);
const other = "b".repeat(64);
const bounty: NostrEvent = {
  id: "1".repeat(64),
  pubkey: author,
  created_at: 1_700_000_100,
  kind: 30050,
  tags: [
    ["d", "fix-it"],
    ["title", "Fix it"],
  ],
  content: "",
  sig: "",
};
const signed = (request: ReturnType<typeof deletionRequest>, pubkey = author): NostrEvent => ({
  ...request,
  pubkey,
  id: "2".repeat(64),
  sig: "",
});

describe("deletion requests", () => {
  it("names the event by id, address and kind, never older than the event", () => {
    const request = deletionRequest(bounty, "posted by mistake", 1_600_000_000_000);
    expect(request.kind).toBe(5);
    expect(request.tags).toEqual([
      ["e", bounty.id],
      ["a", `30050:${author}:fix-it`],
      ["k", "30050"],
    ]);
    expect(request.content).toBe("posted by mistake");
    expect(request.created_at).toBe(bounty.created_at);
    expect(deletionRequest(bounty, "", 1_800_000_000_000).created_at).toBe(1_800_000_000);
  });

  it("names an event without d by id and kind only", () => {
    const note = { ...bounty, kind: 1, tags: [] };
    expect(deletionRequest(note).tags).toEqual([
      ["e", note.id],
      ["k", "1"],
    ]);
  });

  const byAddress = (created_at: number, pubkey = author): NostrEvent => ({
    ...signed({ kind: 5, tags: [["a", `30050:${author}:fix-it`]], content: "", created_at }, pubkey),
  });
  it.each([
    { name: "own request by id", deletion: signed(deletionRequest(bounty)), deleted: true },
    { name: "another author's request", deletion: signed(deletionRequest(bounty), other), deleted: false },
    { name: "address, request newer than the version", deletion: byAddress(bounty.created_at + 5), deleted: true },
    { name: "address, request as old as the version", deletion: byAddress(bounty.created_at), deleted: true },
    { name: "address, version written after the request", deletion: byAddress(bounty.created_at - 1), deleted: false },
    { name: "another author's address request", deletion: byAddress(bounty.created_at + 5, other), deleted: false },
    { name: "not a deletion", deletion: { ...signed(deletionRequest(bounty)), kind: 1 }, deleted: false },
    {
      name: "another event's id",
      deletion: signed({ kind: 5, tags: [["e", "3".repeat(64)]], content: "", created_at: bounty.created_at + 5 }),
      deleted: false,
    },
  ])("$name → deleted: $deleted", ({ deletion, deleted }) => {
    expect(isDeletedBy(bounty, deletion)).toBe(deleted);
    expect(withoutDeleted([bounty], [deletion])).toEqual(deleted ? [] : [bounty]);
  });
});
