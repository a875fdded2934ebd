// Answers that arrive after their binding moved on (another key or filter,
// or the screen closed) are dropped, and the binding's state is the state of
// what it asks for now.
import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Filter, NostrEvent } from "nostr-tools";
import { FakePool, fakeEvent } from "@/testing/fake-pool";
import { cacheKeys, resetEventCache, useEventCache, useEventQuery, type CacheKey } from "./index";

const RELAYS = ["wss://a.example"];
const FIRST = { key: cacheKeys.topicBounties("first"), filter: { kinds: [30050], "#t": ["first"], limit: 10 } };
const SECOND = { key: cacheKeys.topicBounties("second"), filter: { kinds: [30050], "#t": ["second"], limit: 10 } };
let pool: FakePool;

const cached = (key: string) => useEventCache.getState().eventMap[key];

// Nothing here waits on a timer: the fake pool answers when the test says.
beforeEach(() => {
  pool = new FakePool();
  resetEventCache(pool);
});

type Target = { key: CacheKey; filter: Filter };

function renderQuery(
  target: Target,
  options: { onEventsNotFound?: () => void; cacheHolds?: (cached: readonly NostrEvent[]) => boolean } = {},
) {
  return renderHook(
    (props: Target) => useEventQuery({ filter: props.filter, eventKey: props.key, relays: RELAYS, ...options }),
    { initialProps: target },
  );
}

describe("a first load's late answer", () => {
  const moves = [
    ["another key", { ...FIRST, key: SECOND.key }],
    ["another filter", { ...FIRST, filter: SECOND.filter }],
  ] as const;

  it.each(moves)("is dropped once the binding asks for %s, arriving before the new answer", async (_name, next) => {
    const { result, rerender } = renderQuery(FIRST);
    rerender(next);
    expect(pool.queries.map((q) => q.filter)).toEqual([FIRST.filter, next.filter]);

    await act(() => pool.queries[0].answer([fakeEvent()]));
    expect(cached(FIRST.key)).toBeUndefined();
    expect(result.current).toMatchObject({ events: [], status: "fetching", noEvents: false });

    const wanted = fakeEvent();
    await act(() => pool.queries[1].answer([wanted]));
    expect(cached(next.key)).toEqual([wanted]);
    expect(result.current).toMatchObject({ events: [wanted], loading: false, status: "idle" });
  });

  it.each(moves)("is dropped once the binding asks for %s, arriving after the new answer", async (_name, next) => {
    const { result, rerender } = renderQuery(FIRST);
    rerender(next);
    const wanted = fakeEvent();
    await act(() => pool.queries[1].answer([wanted]));
    await act(() => pool.queries[0].answer([fakeEvent({ created_at: wanted.created_at + 1 })]));
    expect(cached(next.key)).toEqual([wanted]);
    if (next.key !== FIRST.key) expect(cached(FIRST.key)).toBeUndefined();
    expect(result.current).toMatchObject({ events: [wanted], loading: false, status: "idle", noEvents: false });
  });

  it("of a closed screen is dropped, so the key is asked for again next time", async () => {
    const first = renderQuery(FIRST);
    first.unmount();
    await act(() => pool.queries[0].answer([fakeEvent()]));
    expect(cached(FIRST.key)).toBeUndefined();

    const again = renderQuery(FIRST);
    expect(pool.queries).toHaveLength(2);
    const event = fakeEvent();
    await act(() => pool.queries[1].answer([event]));
    expect(again.result.current).toMatchObject({ events: [event], status: "idle" });
  });

  it("that is empty sets no noEvents on the new target", async () => {
    const { result, rerender } = renderQuery(FIRST);
    rerender(SECOND);
    await act(() => pool.queries[0].answer([]));
    expect(result.current.noEvents).toBe(false);
  });
});

describe("an older-events load's late answer", () => {
  const listed = () => [fakeEvent({ created_at: 2_000 }), fakeEvent({ created_at: 1_000 })];

  it.each([
    [
      "the binding moves to another filter",
      (r: ReturnType<typeof renderQuery>) => r.rerender({ ...FIRST, filter: SECOND.filter }),
      true,
    ],
    ["the screen closes", (r: ReturnType<typeof renderQuery>) => r.unmount(), false],
  ])("is dropped when %s", async (_name, moveOn, mounted) => {
    const events = listed();
    useEventCache.getState().setEvents(FIRST.key, events);
    const notFound = vi.fn();
    const rendered = renderQuery(FIRST, { onEventsNotFound: notFound });
    let done!: Promise<void>;
    act(() => {
      done = rendered.result.current.loadOlderEvents(FIRST.key, 5);
    });
    expect(rendered.result.current.status).toBe("fetching");

    act(() => moveOn(rendered));
    // The key still holds events: the new target makes no query of its own.
    expect(pool.queries).toHaveLength(1);
    await act(async () => {
      await pool.queries[0].answer([fakeEvent({ created_at: 500 })]);
      await done;
    });
    expect(cached(FIRST.key)).toEqual(events);
    expect(notFound).not.toHaveBeenCalled();
    // A binding still in use ends idle, not stuck at "fetching".
    if (mounted) expect(rendered.result.current).toMatchObject({ loading: false, status: "idle" });
  });

  it("is dropped when a newer load was started; the newer one appends", async () => {
    const events = listed();
    useEventCache.getState().setEvents(FIRST.key, events);
    const { result } = renderQuery(FIRST);
    const loads: Promise<void>[] = [];
    act(() => {
      loads.push(result.current.loadOlderEvents(FIRST.key, 5));
      loads.push(result.current.loadOlderEvents(FIRST.key, 5));
    });
    const [stale, fresh] = [fakeEvent({ created_at: 600 }), fakeEvent({ created_at: 500 })];
    await act(async () => {
      await pool.queries[1].answer([fresh]);
      await loads[1];
    });
    expect(result.current).toMatchObject({ loading: false, status: "idle" });
    await act(async () => {
      await pool.queries[0].answer([stale]);
      await loads[0];
    });
    expect(cached(FIRST.key)).toEqual([...events, fresh]);
    expect(result.current).toMatchObject({ loading: false, status: "idle" });
  });
});

describe("cacheHolds", () => {
  const wanted = fakeEvent({ kind: 30050 });
  const other = fakeEvent({ kind: 30050 });
  const holdsWanted = (list: readonly NostrEvent[]) => list.some((e) => e.id === wanted.id);

  it.each([
    ["only another event", 1, [other]],
    ["the event asked for", 0, [other, wanted]],
  ])("a key holding %s makes %i queries", (_name, queries, listed) => {
    useEventCache.getState().setEvents(FIRST.key, listed);
    renderQuery(FIRST, { cacheHolds: holdsWanted });
    expect(pool.queries).toHaveLength(queries);
  });
});
