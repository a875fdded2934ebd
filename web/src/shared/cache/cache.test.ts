import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Filter, NostrEvent } from "nostr-tools";
import { toast } from "sonner";
import { FakePool, fakeEvent, settle } from "@/testing/fake-pool";
import {
  BATCH_DELAY_MS,
  cacheKeys,
  PublishError,
  resetEventCache,
  useEventCache,
  useEventPublisher,
  useEventQuery,
  useRelatedEventsQuery,
  type RelatedPrefix,
} from "./index";

vi.mock("sonner", () => ({ toast: { error: vi.fn() } }));

const RELAYS = ["wss://a.example", "wss://b.example"];
const KEY = cacheKeys.openBounties();
let pool: FakePool;

const cached = (key: string) => useEventCache.getState().eventMap[key];
const ids = (events: NostrEvent[] | undefined) => events?.map((e) => e.id);

beforeEach(() => {
  vi.useFakeTimers();
  pool = new FakePool();
  resetEventCache(pool);
});

afterEach(() => {
  vi.useRealTimers();
  vi.clearAllMocks();
});

function renderQuery(filter: Filter = { kinds: [30050], limit: 10 }, onEventsNotFound?: () => void) {
  return renderHook(
    (props: { filter: Filter }) =>
      useEventQuery({ filter: props.filter, eventKey: KEY, relays: RELAYS, onEventsNotFound }),
    { initialProps: { filter } },
  );
}

describe("useEventQuery first load", () => {
  it("makes no query for a key that already holds events", () => {
    const event = fakeEvent();
    useEventCache.getState().setEvents(KEY, [event]);
    const { result } = renderQuery();
    expect(pool.queries).toHaveLength(0);
    expect(result.current).toMatchObject({ events: [event], loading: false, status: "idle", noEvents: false });
  });

  it("stores the result newest first, equal times in arrival order", async () => {
    const { result } = renderQuery();
    expect(pool.queries).toHaveLength(1);
    expect(pool.queries[0]).toMatchObject({ relays: RELAYS, filter: { kinds: [30050], limit: 10 } });
    expect(result.current).toMatchObject({ loading: false, status: "fetching" });

    const [old, tieA, tieB, newest] = [100, 200, 200, 300].map((t) => fakeEvent({ created_at: t }));
    await act(() => pool.queries[0].answer([tieA, old, newest, tieB]));
    expect(ids(result.current.events)).toEqual(ids([newest, tieA, tieB, old]));
    expect(result.current).toMatchObject({ status: "idle", noEvents: false });
  });

  it("keeps events added to the key while the query ran, in front and without duplicates", async () => {
    const { result } = renderQuery();
    const own = fakeEvent({ created_at: 50 });
    const other = fakeEvent({ created_at: 100 });
    act(() => useEventCache.getState().addEvent(KEY, own));
    await act(() => pool.queries[0].answer([other, own]));
    expect(ids(result.current.events)).toEqual(ids([own, other]));
  });

  it("lists one version of an addressable event that two relays hold in two versions", async () => {
    const { result } = renderQuery();
    const tags = [["d", "same"]];
    const stale = fakeEvent({ kind: 30050, created_at: 100, tags });
    const fresh = fakeEvent({ kind: 30050, created_at: 200, tags });
    await act(() => pool.queries[0].answer([stale, fresh]));
    expect(ids(result.current.events)).toEqual(ids([fresh]));
  });

  it.each([
    [
      "answered with nothing: an empty board",
      (query: { answer: (e: NostrEvent[]) => Promise<void> }) => query.answer([]),
      false,
    ],
    [
      "answered by no relay: the board could not be asked",
      (query: { unanswered: () => Promise<void> }) => query.unanswered(),
      true,
    ],
  ] as const)("a first query %s", async (_name, end, unreachable) => {
    const { result } = renderQuery();
    expect(result.current.unreachable).toBe(false);
    await act(() => end(pool.queries[0]));
    expect(result.current).toMatchObject({ noEvents: true, unreachable, status: "idle", events: [] });
    expect(cached(KEY)).toBeUndefined();
  });

  it("hands each event to its watcher as it arrives, before the query ends, and none after the binding let go", async () => {
    const seen: NostrEvent[] = [];
    const { unmount } = renderHook(() =>
      useEventQuery({ filter: { kinds: [30050] }, eventKey: KEY, relays: RELAYS, onEvent: (e) => seen.push(e) }),
    );
    const [first, second] = [fakeEvent(), fakeEvent()];
    act(() => pool.queries[0].stream([first]));
    expect(seen).toEqual([first]);
    expect(cached(KEY)).toBeUndefined();
    unmount();
    await act(() => pool.queries[0].answer([second]));
    expect(seen).toEqual([first]);
  });

  it("an equal filter passed again starts no new load; a different one does", async () => {
    const { rerender } = renderQuery({ kinds: [30050], limit: 10 });
    rerender({ filter: { kinds: [30050], limit: 10 } });
    expect(pool.queries).toHaveLength(1);
    rerender({ filter: { kinds: [30050], limit: 10, "#t": ["nostr"] } });
    expect(pool.queries).toHaveLength(2);
  });

  it("initialEvents replace the key without a query", () => {
    useEventCache.getState().setEvents(KEY, [fakeEvent()]);
    const initial = [fakeEvent()];
    const { result } = renderHook(() =>
      useEventQuery({ filter: {}, eventKey: KEY, relays: RELAYS, initialEvents: initial }),
    );
    expect(pool.queries).toHaveLength(0);
    expect(result.current.events).toEqual(initial);
  });
});

describe("useEventQuery loadOlderEvents", () => {
  const T = 1_000;

  it("asks until the oldest listed time and appends only unlisted events", async () => {
    const listed = [fakeEvent({ created_at: 2_000 }), fakeEvent({ created_at: T })];
    useEventCache.getState().setEvents(KEY, listed);
    const { result } = renderQuery({ kinds: [30050], limit: 10 });

    let done!: Promise<void>;
    act(() => {
      done = result.current.loadOlderEvents(KEY, 5);
    });
    // One more than asked: the listed event of second T comes back and is dropped.
    expect(pool.queries[0].filter).toEqual({ kinds: [30050], limit: 6, until: T });
    expect(result.current).toMatchObject({ loading: true, status: "fetching" });

    const older = [fakeEvent({ created_at: 500 }), fakeEvent({ created_at: 900 })];
    await act(async () => {
      await pool.queries[0].answer([listed[1], ...older]);
      await done;
    });
    expect(ids(result.current.events)).toEqual(ids([...listed, older[1], older[0]]));
    expect(result.current).toMatchObject({ loading: false, status: "idle" });
  });

  it.each([
    ["nothing", [] as number[]],
    ["only events already listed", [T]],
  ])("finding %s calls onEventsNotFound and leaves the list", async (_name, times) => {
    const listed = [fakeEvent({ created_at: T })];
    useEventCache.getState().setEvents(KEY, listed);
    const notFound = vi.fn();
    const { result } = renderQuery(undefined, notFound);
    let done!: Promise<void>;
    act(() => {
      done = result.current.loadOlderEvents(KEY, 5);
    });
    const answer = times.length ? [listed[0]] : [];
    await act(async () => {
      await pool.queries[0].answer(answer);
      await done;
    });
    expect(notFound).toHaveBeenCalledTimes(1);
    expect(cached(KEY)).toEqual(listed);
    expect(result.current).toMatchObject({ loading: false, status: "idle", noEvents: false });
  });

  it("an empty key makes no query", async () => {
    useEventCache.getState().setEvents(KEY, []);
    const { result } = renderQuery();
    pool.queries.length = 0;
    await act(() => result.current.loadOlderEvents(KEY, 5));
    expect(pool.queries).toHaveLength(0);
    expect(result.current).toMatchObject({ loading: false, status: "idle" });
  });
});

describe("useEventPublisher", () => {
  const event = fakeEvent();

  it("succeeds once when one relay refuses and another accepts", async () => {
    pool.publishAnswers = { [RELAYS[0]]: { refuse: "blocked: spam" }, [RELAYS[1]]: { accept: "stored" } };
    const { result } = renderHook(() => useEventPublisher(RELAYS));
    const onSuccess = vi.fn();
    let answer: string | undefined;
    await act(async () => {
      answer = await result.current.publish(event, onSuccess);
    });
    expect(answer).toBe("stored");
    expect(onSuccess).toHaveBeenCalledTimes(1);
    expect(onSuccess).toHaveBeenCalledWith(event);
    expect(result.current.status).toBe("idle");
    expect(toast.error).not.toHaveBeenCalled();
  });

  it("rejects with every reason and ends in error when all refuse, leaving the message to the caller", async () => {
    pool.publishAnswers = {
      [RELAYS[0]]: { refuse: "blocked: spam" },
      [RELAYS[1]]: { refuse: "connection failure: timed out" },
    };
    const { result } = renderHook(() => useEventPublisher(RELAYS));
    const onSuccess = vi.fn();
    let failure: unknown;
    await act(async () => {
      await result.current.publish(event, onSuccess).catch((e) => (failure = e));
    });
    expect(failure).toBeInstanceOf(PublishError);
    expect((failure as PublishError).reasons).toEqual(["blocked: spam", "connection failure: timed out"]);
    expect(onSuccess).not.toHaveBeenCalled();
    expect(result.current.status).toBe("error");
    expect(toast.error).not.toHaveBeenCalled();
  });

  it("publish without an event yields nothing and sets error", async () => {
    const { result } = renderHook(() => useEventPublisher(RELAYS));
    let answer: string | undefined = "unset";
    await act(async () => {
      answer = await result.current.publish(undefined);
    });
    expect(answer).toBeUndefined();
    expect(result.current.status).toBe("error");
    expect(pool.published).toHaveLength(0);
  });

  it("edits cached lists: add in front, remove from existing keys, invalidate", () => {
    const [a, b] = [fakeEvent(), fakeEvent()];
    const [first, second, third] = ["first", "second", "third"].map(cacheKeys.topicBounties);
    useEventCache.getState().setEvents(second, [a, b]);
    const { result } = renderHook(() => useEventPublisher(RELAYS));
    act(() => result.current.removeEvent([first, second], a.id));
    expect(cached(first)).toBeUndefined();
    expect(cached(second)).toEqual([b]);
    act(() => result.current.addEvent(second, a));
    expect(cached(second)).toEqual([a, b]);
    act(() => result.current.invalidateKeys([second, third]));
    expect([cached(second), cached(third)]).toEqual([[], []]);
  });
});

describe("useRelatedEventsQuery", () => {
  const address = (d: string) => `30050:${"a".repeat(64)}:${d}`;
  const render = (reference: string, kind = 30051, prefix: RelatedPrefix = "apps") =>
    renderHook(() => useRelatedEventsQuery(kind, reference, prefix, RELAYS));

  it("sends references within 500 ms as one #a query and files results by address", async () => {
    const [one, two] = [address("one"), address("two")];
    const first = render(one);
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS - 100));
    const second = render(two);
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS - 100));
    expect(pool.queries).toHaveLength(0);
    act(() => vi.advanceTimersByTime(100));
    expect(pool.queries).toHaveLength(1);
    expect(pool.queries[0]).toMatchObject({ relays: RELAYS, filter: { kinds: [30051], "#a": [one, two] } });

    const forOne = fakeEvent({ kind: 30051, tags: [["a", one]] });
    const forTwo = [1, 2].map((i) =>
      fakeEvent({
        kind: 30051,
        tags: [
          ["a", two],
          ["d", `hunter-${i}`],
        ],
      }),
    );
    await act(() => pool.queries[0].answer([forTwo[0], forOne, forTwo[1]]));
    expect(first.result.current).toEqual([forOne]);
    expect(second.result.current).toEqual(forTwo);
  });

  it("counts two versions of one application once, the newer", async () => {
    const ref = address("versions");
    const { result } = render(ref);
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    const tags = [
      ["a", ref],
      ["d", "hunter"],
    ];
    const [stale, fresh] = [100, 200].map((t) => fakeEvent({ kind: 30051, created_at: t, tags }));
    await act(() => pool.queries[0].answer([stale, fresh]));
    expect(result.current).toEqual([fresh]);
  });

  it("uses #e for event ids", () => {
    render("b".repeat(64), 9735, "9735");
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    expect(pool.queries[0].filter).toEqual({ kinds: [9735], "#e": ["b".repeat(64)] });
  });

  it("does not ask for a key that holds an entry, even an empty one", () => {
    useEventCache.getState().setEvents(cacheKeys.related("apps", address("x")), []);
    const { result } = render(address("x"));
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    expect(pool.queries).toHaveLength(0);
    expect(result.current).toEqual([]);
  });

  it("a reference a relay answered for without events has an empty list; one no relay answered stays unknown", async () => {
    const [none, found] = [address("none"), address("found")];
    const first = [render(none), render(found)];
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    const application = fakeEvent({ tags: [["a", found]] });
    await act(() => pool.queries[0].answer([application]));
    expect(first.map(({ result }) => result.current)).toEqual([[], [application]]);

    const silent = address("silent");
    const { result } = render(silent);
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    await act(() => pool.queries[1].unanswered());
    expect(result.current).toBeUndefined();
  });

  it("a reference asked again while its query runs costs no second query and is counted once", async () => {
    const ref = address("twice");
    render(ref);
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    render(ref);
    act(() => vi.advanceTimersByTime(BATCH_DELAY_MS));
    expect(pool.queries).toHaveLength(1);
    const application = fakeEvent({ tags: [["a", ref]] });
    await act(() => pool.queries[0].answer([application]));
    await act(settle);
    expect(cached(`apps-${ref}`)).toEqual([application]);
  });
});

describe("cacheKeys", () => {
  const pubkey = "c".repeat(64);
  const address = `30050:${pubkey}:fix-it`;
  it.each([
    [cacheKeys.openBounties(), "open"],
    [cacheKeys.topicBounties("nostr"), "topic-nostr"],
    [cacheKeys.authorBounties(pubkey), `profile-feed-${pubkey}`],
    [cacheKeys.currentBounty(), "currentBounty"],
    [cacheKeys.applications(address), address],
    [cacheKeys.ownApplication(address), `applied-${address}`],
    [cacheKeys.related("apps", address), `apps-${address}`],
    [cacheKeys.related("9735", "d".repeat(64)), `9735-${"d".repeat(64)}`],
  ])("spells %s", (key, text) => {
    expect(key).toBe(text);
  });
});
