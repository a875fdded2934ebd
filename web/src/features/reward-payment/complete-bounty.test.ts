// The completed bounty: its tags in order, the application named, every
// topic carried over, the content unchanged, and a created_at that replaces.
import { beforeEach, describe, expect, it } from "vitest";
import { finalizeEvent, generateSecretKey, getPublicKey, type NostrEvent } from "nostr-tools";
import { cacheKeys, resetEventCache, useEventCache } from "@/shared/cache";
import { useRelaySettings, useSession } from "@/shared/stores";
import { FakePool, fakeEvent, settle } from "@/testing/fake-pool";
import { completeBounty, completedBounty } from "./complete-bounty";

const NOW_MS = 1_700_000_100_900;
const posterKey = generateSecretKey();
const POSTER = getPublicKey(posterKey);
const HUNTER = "b".repeat(64);

function bounty(tags: string[][], created_at = 1_700_000_000): NostrEvent {
  return finalizeEvent(
    { kind: 30050, created_at, tags, content: "## Problem\n\nFix *it*.", pubkey: POSTER } as never,
    posterKey,
  );
}

const OPEN = [
  ["d", "fix-it"],
  ["title", "Fix it"],
  ["s", "open"],
  ["reward", "21"],
  ["c", "BTC"],
  ["t", "nostr"],
  ["t", "lightning"],
];
const application = fakeEvent({ kind: 30051, pubkey: HUNTER });

describe("completedBounty", () => {
  it.each([
    ["with a subscribe relay", ["wss://one.example", "wss://two.example"], ["e", application.id, "wss://one.example"]],
    ["without one", [], ["e", application.id]],
  ])("names the application %s", (_name, relays, e) => {
    const open = bounty(OPEN);
    const record = completedBounty(open, application, relays, NOW_MS);
    expect(record?.tags).toEqual([
      ["d", "fix-it"],
      ["title", "Fix it"],
      ["s", "complete"],
      ["reward", "21"],
      ["c", "BTC"],
      ["p", HUNTER],
      e,
      ["t", "nostr"],
      ["t", "lightning"],
    ]);
    expect(record).toMatchObject({ kind: 30050, content: open.content, created_at: 1_700_000_100 });
  });

  it("keeps a bounty without topics without t, and is later than a bounty of this very second", () => {
    const open = bounty(
      OPEN.filter(([name]) => name !== "t"),
      1_700_000_100,
    );
    const record = completedBounty(open, application, [], NOW_MS);
    expect(record?.tags.map(([name]) => name)).toEqual(["d", "title", "s", "reward", "c", "p", "e"]);
    expect(record?.created_at).toBe(1_700_000_101);
  });

  it.each(["d", "title", "reward", "c"])("is nothing without %s", (missing) => {
    expect(completedBounty(bounty(OPEN.filter(([name]) => name !== missing)), application, [], NOW_MS)).toBeUndefined();
  });
});

describe("completeBounty", () => {
  let pool: FakePool;
  beforeEach(() => {
    pool = new FakePool();
    resetEventCache(pool);
    useSession.setState({ pubkey: POSTER });
    useRelaySettings.setState({ subRelays: ["wss://read.example"], pubRelays: ["wss://write.example"] });
    window.nostr = {
      getPublicKey: async () => POSTER,
      signEvent: async (event) => finalizeEvent(event as never, posterKey),
    };
  });

  it("publishes the completed bounty and replaces the open one under currentBounty", async () => {
    const open = bounty(OPEN);
    const other = fakeEvent({ kind: 30050 });
    useEventCache.getState().setEvents(cacheKeys.currentBounty(), [open, other]);
    await completeBounty(open, application);
    await settle();

    expect(pool.published).toHaveLength(1);
    const [{ relays, event }] = pool.published;
    expect(relays).toEqual(["wss://write.example"]);
    expect(event.tags).toContainEqual(["e", application.id, "wss://read.example"]);
    expect(useEventCache.getState().eventMap[cacheKeys.currentBounty()]).toEqual([event, other]);
  });

  it("publishes nothing when the signer signs with another key", async () => {
    const stranger = generateSecretKey();
    window.nostr = {
      getPublicKey: async () => getPublicKey(stranger),
      signEvent: async (event) => finalizeEvent(event as never, stranger),
    };
    const open = bounty(OPEN);
    useEventCache.getState().setEvents(cacheKeys.currentBounty(), [open]);
    await completeBounty(open, application);
    expect(pool.published).toHaveLength(0);
    expect(useEventCache.getState().eventMap[cacheKeys.currentBounty()]).toEqual([open]);
  });
});
