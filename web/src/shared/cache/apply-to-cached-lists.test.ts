import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { Filter, NostrEvent } from "nostr-tools";
import { FakePool, fakeEvent } from "@/testing/fake-pool";
import { applyToCachedLists, cacheKeys, resetEventCache, useEventCache, useEventQuery, type CacheKey } from "./index";

const AUTHOR = "a".repeat(64);
const bounty = (d: string, status: string, created_at: number, topic = "nostr") =>
  fakeEvent({
    kind: 30050,
    pubkey: AUTHOR,
    created_at,
    tags: [
      ["d", d],
      ["s", status],
      ["t", topic],
    ],
  });
const deletion = (pubkey: string, tags: string[][], created_at = 2_000) =>
  fakeEvent({ kind: 5, pubkey, created_at, tags });

const HOME = cacheKeys.openBounties();
const TOPIC = cacheKeys.topicBounties("nostr");
const AUTHOR_LIST = cacheKeys.authorBounties(AUTHOR);
const CURRENT = cacheKeys.currentBounty();
const FILTERS: [CacheKey, Filter][] = [
  [HOME, { kinds: [30050], "#s": ["open"], limit: 10 }],
  [TOPIC, { kinds: [30050], "#t": ["nostr"], "#s": ["open"], limit: 10 }],
  [AUTHOR_LIST, { kinds: [30050], authors: [AUTHOR], limit: 10 }],
  [CURRENT, { kinds: [30050], authors: [AUTHOR], "#d": ["one"], limit: 1 }],
];

const ids = (key: CacheKey) => useEventCache.getState().eventMap[key]?.map((e) => e.id);

let pool: FakePool;
const other = bounty("other", "open", 900);
const open = bounty("one", "open", 1_000);

beforeEach(() => {
  pool = new FakePool();
  resetEventCache(pool);
  const { setEvents, setFilter } = useEventCache.getState();
  for (const [key, filter] of FILTERS) {
    setFilter(key, filter);
    setEvents(key, key === CURRENT ? [open] : [open, other]);
  }
});

describe("applyToCachedLists with a newer version", () => {
  it.each<[string, NostrEvent, Record<string, string[]>]>([
    [
      "a completed bounty leaves the open lists and takes the open one's place elsewhere",
      bounty("one", "complete", 1_001),
      { home: ["other"], topic: ["other"], author: ["new", "other"], current: ["new"] },
    ],
    [
      "an edited open bounty stays in place everywhere",
      bounty("one", "open", 1_001),
      { home: ["new", "other"], topic: ["new", "other"], author: ["new", "other"], current: ["new"] },
    ],
    [
      "an edit to another topic leaves that topic's list",
      bounty("one", "open", 1_001, "bitcoin"),
      { home: ["new", "other"], topic: ["other"], author: ["new", "other"], current: ["new"] },
    ],
    [
      "an older version changes nothing",
      bounty("one", "complete", 999),
      { home: ["open", "other"], topic: ["open", "other"], author: ["open", "other"], current: ["open"] },
    ],
  ])("%s", (_case, newer, expected) => {
    applyToCachedLists(newer);
    const name = (id: string) => (id === newer.id ? "new" : id === open.id ? "open" : "other");
    expect({
      home: ids(HOME)?.map(name),
      topic: ids(TOPIC)?.map(name),
      author: ids(AUTHOR_LIST)?.map(name),
      current: ids(CURRENT)?.map(name),
    }).toEqual(expected);
  });

  it("leaves keys that never held the event, and creates none", () => {
    const before = useEventCache.getState().eventMap;
    applyToCachedLists(bounty("new-d", "open", 1_001));
    expect(useEventCache.getState().eventMap).toBe(before);
  });
});

describe("applyToCachedLists with a deletion request", () => {
  const renderList = (key: CacheKey) =>
    renderHook(() => useEventQuery({ filter: FILTERS[0][1], eventKey: key, relays: ["wss://r.example"] }));

  it.each<[string, NostrEvent, string[]]>([
    [
      "by the author, naming the address",
      deletion(AUTHOR, [
        ["a", `30050:${AUTHOR}:one`],
        ["k", "30050"],
      ]),
      ["other"],
    ],
    ["by the author, naming the id", deletion(AUTHOR, [["e", open.id]]), ["other"]],
    [
      "by someone else",
      deletion("b".repeat(64), [
        ["a", `30050:${AUTHOR}:one`],
        ["e", open.id],
      ]),
      ["open", "other"],
    ],
    // An "a" reference covers the versions up to the request's created_at only.
    ["older than the listed version", deletion(AUTHOR, [["a", `30050:${AUTHOR}:one`]], 999), ["open", "other"]],
  ])("%s", (_case, request, shown) => {
    const { result } = renderList(HOME);
    act(() => applyToCachedLists(request));
    const name = (e: NostrEvent) => (e.id === open.id ? "open" : "other");
    expect(result.current.events.map(name)).toEqual(shown);
    expect(pool.queries).toHaveLength(0);
  });
});

describe("useEventQuery with deletions asked alongside", () => {
  it("asks both filters in one REQ and files the deletion requests apart from the list", async () => {
    useEventCache.getState().setEvents(HOME, []);
    const deletions = { kinds: [5], "#k": ["30050"], limit: 50 };
    const { result } = renderHook(() =>
      useEventQuery({ filter: FILTERS[0][1], eventKey: HOME, relays: ["wss://r.example"], deletions }),
    );
    expect(pool.queries.map((q) => q.filters)).toEqual([[FILTERS[0][1], deletions]]);
    const request = deletion(AUTHOR, [
      ["a", `30050:${AUTHOR}:one`],
      ["k", "30050"],
    ]);
    await act(() => pool.queries[0].answer([open, request, other]));
    expect(result.current.events).toEqual([other]);
    expect(ids(HOME)).toEqual([open.id, other.id]);
    expect(useEventCache.getState().deletions).toEqual([request]);
  });
});
