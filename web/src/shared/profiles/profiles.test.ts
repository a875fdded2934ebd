import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { nip19 } from "nostr-tools";
import { BATCH_DELAY_MS, FRAME_WAIT_MS, resetEventCache, useEventCache } from "@/shared/cache";
import { FakePool, fakeEvent } from "@/testing/fake-pool";
import { drawnAvatar, profileContent, profileName, profilePicture, shortNpub, useProfileLookup } from "./index";

const RELAYS = ["wss://a.example"];
const key = (n: number) => n.toString(16).padStart(64, "0");
let pool: FakePool;

beforeEach(() => {
  vi.useFakeTimers();
  pool = new FakePool();
  resetEventCache(pool);
});
afterEach(() => vi.useRealTimers());

describe("useProfileLookup batching", () => {
  it("ten users drawn within 500 ms cost one query with all ten authors", async () => {
    const hooks = [];
    for (let n = 1; n <= 10; n++) {
      if (n > 1) act(() => vi.advanceTimersByTime(40));
      hooks.push(renderHook(() => useProfileLookup(key(n), RELAYS)));
    }
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS - 1));
    expect(pool.queries).toHaveLength(0);
    act(() => vi.advanceTimersByTime(1));
    expect(pool.queries).toHaveLength(1);
    expect(pool.queries[0].relays).toEqual(RELAYS);
    expect(pool.queries[0].filter.kinds).toEqual([0]);
    expect(pool.queries[0].filter.authors).toEqual(Array.from({ length: 10 }, (_, i) => key(i + 1)));

    const newer = fakeEvent({ kind: 0, pubkey: key(3), created_at: 200, content: '{"name":"newer"}' });
    const stale = fakeEvent({ kind: 0, pubkey: key(3), created_at: 100, content: '{"name":"stale"}' });
    const newest = fakeEvent({ kind: 0, pubkey: key(3), created_at: 300, content: '{"name":"newest"}' });
    await act(() => pool.queries[0].answer([newer, newest, stale]));
    // the newest profile wins whatever the order of arrival
    expect(hooks[2].result.current).toBe(newest);
    expect(hooks[0].result.current).toBeUndefined();
  });

  it("shows each profile as it arrives, by the next frame; a key whose query still runs is not asked again", async () => {
    const first = renderHook(() => useProfileLookup(key(1), RELAYS));
    renderHook(() => useProfileLookup(key(2), RELAYS));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    const profile = fakeEvent({ kind: 0, pubkey: key(1) });
    act(() => pool.queries[0].stream([profile]));
    act(() => vi.advanceTimersByTime(FRAME_WAIT_MS));
    expect(first.result.current).toBe(profile);

    // key(2) is still being asked for: a card drawn now adds no query.
    renderHook(() => useProfileLookup(key(2), RELAYS));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    expect(pool.queries).toHaveLength(1);

    // Once that query ended without it, key(2) is asked for again.
    await act(() => pool.queries[0].answer([]));
    renderHook(() => useProfileLookup(key(2), RELAYS));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    expect(pool.queries.map((q) => q.filter.authors)).toEqual([[key(1), key(2)], [key(2)]]);
  });

  it("a key asked again while it waits in the batch does not put the batch off", () => {
    renderHook(() => useProfileLookup(key(1), RELAYS));
    act(() => vi.advanceTimersByTime(300));
    renderHook(() => useProfileLookup(key(1), RELAYS));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS - 300));
    expect(pool.queries.map((q) => q.filter.authors)).toEqual([[key(1)]]);
  });

  it("a cached profile costs no query; a missing one is asked again", async () => {
    const cached = fakeEvent({ kind: 0, pubkey: key(1) });
    useEventCache.getState().addProfile(key(1), cached);
    const { result } = renderHook(() => useProfileLookup(key(1), RELAYS));
    expect(result.current).toBe(cached);

    const missing = renderHook(() => useProfileLookup(key(2), RELAYS));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    await act(() => pool.queries[0].answer([]));
    missing.unmount();
    renderHook(() => useProfileLookup(key(2), RELAYS));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    expect(pool.queries.map((q) => q.filter.authors)).toEqual([[key(2)], [key(2)]]);
  });

  it("no pubkey or a malformed one asks nothing", () => {
    renderHook(() => useProfileLookup(undefined, RELAYS));
    renderHook(() => useProfileLookup("npub1notahexkey", RELAYS));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    expect(pool.queries).toHaveLength(0);
  });
});

describe("profileContent", () => {
  it.each([
    ["not JSON", "{name:", {}],
    ["a number", "42", {}],
    ["null", "null", {}],
    ["a list", '["name"]', {}],
    ["empty", "", {}],
    [
      "an object",
      '{"name":"Ann","lud16":"ann@example.com","extra":1}',
      { name: "Ann", lud16: "ann@example.com", extra: 1 },
    ],
    ["an object with a non-text picture", '{"name":"Ann","picture":7}', { name: "Ann" }],
  ])("content that is %s", (_name, content, expected) => {
    expect(profileContent(fakeEvent({ kind: 0, content }))).toEqual(expected);
  });

  it("no event gives an empty object", () => {
    expect(profileContent(undefined)).toEqual({});
  });
});

describe("display fallbacks", () => {
  const pubkey = key(9);

  it("shortNpub is 'npub...' and the last characters of the npub", () => {
    const npub = nip19.npubEncode(pubkey);
    expect(shortNpub(pubkey)).toBe(`npub...${npub.slice(-4)}`);
    expect(shortNpub(pubkey, 8)).toBe(`npub...${npub.slice(-8)}`);
    expect(shortNpub(undefined)).toBeUndefined();
  });

  it.each([
    [{}, false, drawnAvatar(pubkey)],
    [{ picture: "" }, false, ""],
    [{ picture: "" }, true, drawnAvatar(pubkey)],
    [{ picture: "https://img.example/p.png" }, true, "https://img.example/p.png"],
  ])("picture of %j (fallback when empty: %s)", (content, fallbackWhenEmpty, expected) => {
    expect(profilePicture(pubkey, content, { fallbackWhenEmpty })).toBe(expected);
  });

  it.each([
    [{ name: "Ann", display_name: "Ann B." }, "Ann"],
    [{ display_name: "Ann B." }, "Ann B."],
    [{ name: "", display_name: "Ann B." }, "Ann B."],
    [{}, shortNpub(pubkey)],
  ])("name of %j", (content, expected) => {
    expect(profileName(pubkey, content)).toBe(expected);
  });

  it("the drawn avatar is a local SVG, the same for one key and different for another", () => {
    const svg = (key: string) => decodeURIComponent(drawnAvatar(key).replace(/^data:image\/svg\+xml,/, ""));
    expect(drawnAvatar(pubkey)).toMatch(/^data:image\/svg\+xml,/);
    expect(svg(pubkey)).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"[^>]*>.*<\/svg>$/);
    expect(drawnAvatar(pubkey)).toBe(drawnAvatar(pubkey));
    const keys = ["ab", "cd", "12", "f0"].map((byte) => byte.repeat(32));
    expect(new Set(keys.map(drawnAvatar)).size).toBe(keys.length);
    // Not a key at all still draws something rather than failing.
    expect(svg("not hex")).toContain("<path");
  });
});
