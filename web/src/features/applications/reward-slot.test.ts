import { describe, expect, it } from "vitest";
import type { NostrEvent } from "nostr-tools";
import { offersReward } from "./reward-slot";

const POSTER = "a".repeat(64);
const HUNTER = "b".repeat(64);
const bountyWith = (status: string): NostrEvent => ({
  id: "0".repeat(64),
  pubkey: POSTER,
  created_at: 1,
  kind: 30050,
  tags: [
    ["d", "x"],
    ["s", status],
  ],
  content: "",
  sig: "",
});

describe("offersReward", () => {
  it.each([
    ["the poster, a found profile, an open bounty", true, POSTER, "open", true],
    ["an applicant without a profile", false, POSTER, "open", false],
    ["another viewer", true, HUNTER, "open", false],
    ["nobody signed in", true, undefined, "open", false],
    ["a complete bounty", true, POSTER, "complete", false],
    ["an unknown status", true, POSTER, "closed", false],
  ])("%s → %s", (_case, applicantFound, viewer, status, expected) => {
    expect(offersReward({ applicantFound, viewer, bounty: bountyWith(status) })).toBe(expected);
  });
});
