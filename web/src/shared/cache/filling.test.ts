// Lists fill as relays answer, are asked again on request, and notice what
// relays receive while they are on screen; nothing of a query its binding
// let go of is written, even a write already waiting for its frame.
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Filter, NostrEvent } from "nostr-tools";
import { FakePool, fakeEvent } from "@/testing/fake-pool";
import {
  BATCH_DELAY_MS,
  FRAME_WAIT_MS,
  RELATED_PREFIX,
  cacheKeys,
  resetEventCache,
  useEventCache,
  useEventQuery,
  usePagedList,
  useRelatedEventsQuery,
} from "./index";

const RELAYS = ["wss://a.example", "wss://b.example"];
const OPEN = { key: cacheKeys.openBounties(), filter: { kinds: [30050], "#s": ["open"], limit: 10 } as Filter };
const TOPIC = {
  key: cacheKeys.topicBounties("rust"),
  filter: { kinds: [30050], "#t": ["rust"], "#s": ["open"], limit: 10 } as Filter,
};
const DELETIONS: Filter = { kinds: [5], "#k": ["30050"], limit: 50 };
let pool: FakePool;

const author = "a".repeat(64);
const bounty = (d: string, created_at: number, status = "open") =>
  fakeEvent({
    kind: 30050,
    pubkey: author,
    created_at,
    tags: [
      ["d", d],
      ["s", status],
      ["t", "rust"],
    ],
  });
const cached = (key: string) => useEventCache.getState().eventMap[key];
const ids = (events: readonly NostrEvent[] | undefined) => events?.map((e) => e.id);
const nextFrame = () => act(() => vi.advanceTimersByTime(FRAME_WAIT_MS));

beforeEach(() => {
  vi.useFakeTimers();
  pool = new FakePool();
  resetEventCache(pool);
});
afterEach(() => vi.useRealTimers());

type Target = { key: typeof OPEN.key; filter: Filter };

function renderList(target: Target = OPEN, { live = false } = {}) {
  return renderHook(
    (props: Target) =>
      usePagedList({
        filter: props.filter,
        eventKey: props.key,
        relays: RELAYS,
        olderPage: 5,
        onNothingOlder: () => {},
        deletions: DELETIONS,
        live,
      }),
    { initialProps: target },
  );
}

describe("a first load", () => {
  it("shows the first relay's events by the next frame, and says nothing is found only at the end", async () => {
    const { result } = renderList();
    expect(result.current).toMatchObject({ events: [], busy: true, waiting: true, noEvents: false });

    const [older, newer] = [bounty("one", 100), bounty("two", 200)];
    act(() => pool.queries[0].stream([older, newer]));
    // Gathered until the frame: one write for the burst.
    expect(cached(OPEN.key)).toBeUndefined();
    await nextFrame();
    expect(ids(result.current.events)).toEqual(ids([newer, older]));
    expect(result.current).toMatchObject({ busy: true, waiting: true, noEvents: false });

    const newest = bounty("three", 300);
    await act(() => pool.queries[0].answer([newest]));
    expect(ids(result.current.events)).toEqual(ids([newest, newer, older]));
    expect(result.current).toMatchObject({ busy: false, waiting: false, noEvents: false, unreachable: false });
  });

  it("reads deletion requests as they arrive", async () => {
    const { result } = renderList();
    const withdrawn = bounty("gone", 100);
    const request = fakeEvent({
      kind: 5,
      pubkey: author,
      created_at: 150,
      tags: [
        ["e", withdrawn.id],
        ["k", "30050"],
      ],
    });
    act(() => pool.queries[0].stream([withdrawn, bounty("stays", 90), request]));
    await nextFrame();
    expect(result.current.events).toHaveLength(1);
    expect(useEventCache.getState().deletions).toEqual([request]);
    expect(cached(OPEN.key)).not.toContainEqual(request);
  });

  it.each([
    ["answered with nothing", (q: FakePool["queries"][number]) => q.answer([]), { noEvents: true, unreachable: false }],
    ["unanswered", (q: FakePool["queries"][number]) => q.unanswered(), { noEvents: true, unreachable: true }],
  ])("%s ends with the empty state and an untouched key", async (_name, end, expected) => {
    const { result } = renderList();
    await act(() => end(pool.queries[0]));
    expect(result.current).toMatchObject({ ...expected, busy: false, waiting: false });
    expect(cached(OPEN.key)).toBeUndefined();
  });

  it.each([
    ["moves to another key", (r: ReturnType<typeof renderList>) => r.rerender(TOPIC)],
    ["closes", (r: ReturnType<typeof renderList>) => r.unmount()],
  ])("whose binding %s writes nothing more, not even the write waiting for its frame", async (_name, moveOn) => {
    const rendered = renderList();
    act(() => pool.queries[0].stream([bounty("first", 100)]));
    act(() => moveOn(rendered));
    await nextFrame();
    act(() => pool.queries[0].stream([bounty("later", 200)]));
    await nextFrame();
    await act(() => pool.queries[0].answer([bounty("last", 300)]));
    expect(cached(OPEN.key)).toBeUndefined();
  });

  const own = bounty("own", 200);
  it.each([
    ["was never filled: it is asked for again next time", undefined, [], undefined],
    ["was emptied", [], [], []],
    ["got another writer's event meanwhile, which stays", undefined, [own], [own]],
  ])(
    "let go of before the last relay answered takes back what it wrote; the key %s",
    async (_name, before, meanwhile, after) => {
      if (before) useEventCache.getState().setEvents(OPEN.key, before);
      const rendered = renderList();
      act(() => pool.queries[0].stream([bounty("partial", 100)]));
      await nextFrame();
      expect(rendered.result.current.events).toHaveLength(1);
      act(() => useEventCache.getState().setEvents(OPEN.key, [...meanwhile, ...cached(OPEN.key)!]));
      rendered.unmount();
      expect(cached(OPEN.key)).toEqual(after);
    },
  );

  it("of an older page, let go of before the last relay answered, leaves the list as it was", async () => {
    const listed = [bounty("new", 1_000), bounty("edge", 500)];
    useEventCache.getState().setEvents(OPEN.key, listed);
    const rendered = renderList();
    act(() => rendered.result.current.loadMore());
    act(() => pool.queries[0].stream([bounty("old", 400)]));
    await nextFrame();
    expect(cached(OPEN.key)).toHaveLength(3);
    rendered.unmount();
    expect(cached(OPEN.key)).toEqual(listed);
  });

  it("of an older page shows the first relay's part by the next frame and keeps the page size at the end", async () => {
    const listed = [bounty("new", 1_000), bounty("edge", 500)];
    useEventCache.getState().setEvents(OPEN.key, listed);
    const { result } = renderList();
    act(() => result.current.loadMore());
    const older = Array.from({ length: 8 }, (_, i) => bounty(`old-${i}`, 400 - i * 10));
    act(() => pool.queries[0].stream(older.slice(4)));
    await nextFrame();
    expect(ids(result.current.events)).toEqual(ids([...listed, ...older.slice(4)]));
    expect(result.current.waiting).toBe(false);

    await act(() => pool.queries[0].answer(older.slice(0, 4)));
    expect(ids(result.current.events)).toEqual(ids([...listed, ...older.slice(0, 5)]));
    expect(result.current.busy).toBe(false);
  });
});

describe("refresh", () => {
  const listed = [bounty("b", 300), bounty("c", 200)];

  it("asks for the newest page, the deletions and the listed events' current versions in one REQ, and merges the answer", async () => {
    useEventCache.getState().setEvents(OPEN.key, listed);
    const { result } = renderList();
    expect(pool.queries).toHaveLength(0);

    act(() => result.current.refresh());
    expect(result.current).toMatchObject({ busy: true, waiting: true });
    expect(pool.queries[0].filters).toEqual([
      OPEN.filter,
      DELETIONS,
      { kinds: [30050], authors: [author], "#d": ["b", "c"] },
    ]);
    // A press while it runs asks nothing more.
    act(() => result.current.refresh());
    expect(pool.queries).toHaveLength(1);

    const posted = bounty("new", 400);
    const completed = bounty("c", 350, "complete");
    act(() => pool.queries[0].stream([posted]));
    await nextFrame();
    expect(ids(result.current.events)).toEqual(ids([posted, ...listed]));
    await act(() => pool.queries[0].answer([completed, listed[0]]));
    expect(ids(result.current.events)).toEqual(ids([posted, listed[0]]));
    expect(result.current).toMatchObject({ busy: false, waiting: false, noEvents: false });
  });

  it("of a binding that moved on writes nothing", async () => {
    useEventCache.getState().setEvents(OPEN.key, listed);
    useEventCache.getState().setEvents(TOPIC.key, listed);
    const rendered = renderList();
    act(() => rendered.result.current.refresh());
    act(() => pool.queries[0].stream([bounty("new", 400)]));
    rendered.rerender(TOPIC);
    await nextFrame();
    await act(() => pool.queries[0].answer([]));
    expect(cached(OPEN.key)).toEqual(listed);
  });
});

describe("new events while a list is on screen", () => {
  it("are watched once the first load ended, counted, and merged on request; the watch ends with the screen", async () => {
    const { result, unmount } = renderList(OPEN, { live: true });
    expect(pool.subscriptions).toHaveLength(0);
    const [newest, older] = [bounty("b", 300), bounty("c", 200)];
    await act(() => pool.queries[0].answer([newest, older]));

    expect(pool.subscriptions).toHaveLength(1);
    const [watch] = pool.subscriptions;
    expect(watch.relays).toEqual(RELAYS);
    expect(watch.filters).toEqual([{ kinds: [30050], "#s": ["open"], since: 300 }]);

    const posted = [bounty("d", 400), bounty("e", 401)];
    // The newest listed one comes again (since is inclusive): not new.
    act(() => watch.send([newest, ...posted]));
    await nextFrame();
    expect(result.current.newEvents.count).toBe(2);
    expect(result.current.events).toHaveLength(2);

    act(() => result.current.newEvents.show());
    expect(ids(result.current.events)).toEqual(ids([posted[1], posted[0], newest, older]));
    expect(result.current.newEvents.count).toBe(0);

    unmount();
    expect(watch.closed).toBe(true);
  });

  it("are not watched on a list that does not ask for it", async () => {
    renderList(OPEN);
    await act(() => pool.queries[0].answer([bounty("b", 300)]));
    expect(pool.subscriptions).toHaveLength(0);
  });
});

describe("a single event's page", () => {
  it("shows the first relay's version and replaces it with a later relay's newer one", async () => {
    const key = cacheKeys.currentBounty();
    const { result } = renderHook(() =>
      useEventQuery({
        filter: { kinds: [30050], authors: [author], "#d": ["x"], limit: 1 },
        eventKey: key,
        relays: RELAYS,
      }),
    );
    const [older, newer] = [bounty("x", 100), bounty("x", 200)];
    act(() => pool.queries[0].stream([older]));
    await nextFrame();
    expect(result.current.events).toEqual([older]);
    act(() => pool.queries[0].stream([newer]));
    await nextFrame();
    expect(result.current.events).toEqual([newer]);
  });
});

describe("related events", () => {
  it("fill as relays answer, one version of each, and a reference without any is known only at the end", async () => {
    const [first, second] = ["30050:a:one", "30050:a:two"];
    const counted = [first, second].map((reference) =>
      renderHook(() => useRelatedEventsQuery(30051, reference, RELATED_PREFIX.hunters, RELAYS)),
    );
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    const application = (created_at: number) =>
      fakeEvent({
        kind: 30051,
        pubkey: "b".repeat(64),
        created_at,
        tags: [
          ["d", "app"],
          ["a", first],
        ],
      });
    const [older, newer] = [application(100), application(200)];

    act(() => pool.queries[0].stream([older]));
    await nextFrame();
    expect(counted[0].result.current).toEqual([older]);
    expect(counted[1].result.current).toBeUndefined();

    await act(() => pool.queries[0].answer([newer]));
    expect(counted[0].result.current).toEqual([newer]);
    expect(counted[1].result.current).toEqual([]);
  });

  it("asked for the whole answer only are filed once every relay has finished", async () => {
    const applicationId = "c".repeat(64);
    const { result } = renderHook(() =>
      useRelatedEventsQuery(9735, applicationId, RELATED_PREFIX.zapReceipts, RELAYS, { progressive: false }),
    );
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    const receipt = fakeEvent({ kind: 9735, tags: [["e", applicationId]] });
    act(() => pool.queries[0].stream([receipt]));
    await nextFrame();
    expect(result.current).toBeUndefined();
    await act(() => pool.queries[0].answer([]));
    expect(result.current).toEqual([receipt]);
  });
});
