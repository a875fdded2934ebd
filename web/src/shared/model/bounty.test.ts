import { describe, expect, it } from "vitest";
import { nip19, type NostrEvent } from "nostr-tools";
import { bountyAddress, bountyPath, bountyReward, bountyStatus, bountyTitle, applicationStatus } from "./bounty";

const author = "a".repeat(64);
const bounty = (tags: string[][]): NostrEvent => ({
  id: "0".repeat(64),
  pubkey: author,
  created_at: 1_700_000_000,
  kind: 30050,
  tags,
  content: "",
  sig: "",
});

describe("bounty readers", () => {
  it.each([
    {
      tags: [
        ["d", "x"],
        ["title", "Fix it"],
        ["s", "open"],
        ["reward", "2100"],
      ],
      title: "Fix it",
      status: "open",
      reward: 2100,
    },
    {
      tags: [
        ["s", "complete"],
        ["reward", "999999999"],
      ],
      title: "",
      status: "complete",
      reward: 999_999_999,
    },
    { tags: [], title: "", status: undefined, reward: 0 },
    {
      tags: [
        ["s", "Open"],
        ["reward", "12.5"],
      ],
      title: "",
      status: undefined,
      reward: 0,
    },
    {
      tags: [
        ["s", "closed"],
        ["reward", "-5"],
      ],
      title: "",
      status: undefined,
      reward: 0,
    },
    { tags: [["title"], ["reward", "1e3"]], title: "", status: undefined, reward: 0 },
  ])("title '$title', status $status, reward $reward", ({ tags, title, status, reward }) => {
    const event = bounty(tags);
    expect(bountyTitle(event)).toBe(title);
    expect(bountyStatus(event)).toBe(status);
    expect(bountyReward(event)).toBe(reward);
  });

  it("reads application statuses and nothing else", () => {
    expect(applicationStatus(bounty([["s", "applied"]]))).toBe("applied");
    expect(applicationStatus(bounty([["s", "submitted"]]))).toBe("submitted");
    expect(applicationStatus(bounty([["s", "open"]]))).toBeUndefined();
  });
});

describe("bounty address and link", () => {
  it("addresses by kind, author and d, and links with the viewer's relays", () => {
    const event = bounty([["d", "fix-it"]]);
    expect(bountyAddress(event)).toBe(`30050:${author}:fix-it`);
    const path = bountyPath(event, ["wss://one.example", "wss://two.example"]);
    expect(path.startsWith("/b/naddr1")).toBe(true);
    const decoded = nip19.decode(path.slice(3));
    expect(decoded).toEqual({
      type: "naddr",
      data: { identifier: "fix-it", pubkey: author, kind: 30050, relays: ["wss://one.example", "wss://two.example"] },
    });
  });

  it("gives a bounty without d a link that decodes to no naddr", () => {
    const event = bounty([["title", "x"]]);
    expect(bountyAddress(event)).toBe(`30050:${author}:`);
    expect(() => nip19.decode(bountyPath(event, []).slice(3))).toThrow();
  });
});
