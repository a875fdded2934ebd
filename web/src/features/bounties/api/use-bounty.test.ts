import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, FRAME_WAIT_MS, resetEventCache, useEventCache } from "@/shared/cache";
import { FakePool, fakeEvent } from "@/testing/fake-pool";
import { useBounty } from "./use-bounty";

const CURRENT = cacheKeys.currentBounty();
const author = "a".repeat(64);
const pointer = { pubkey: author, identifier: "wanted" };
const bountyOf = (pubkey: string, d: string, kind = 30050) => fakeEvent({ kind, pubkey, tags: [["d", d]] });

const wanted = bountyOf(author, "wanted");
const sameDOtherAuthor = bountyOf("b".repeat(64), "wanted");
const otherD = bountyOf(author, "other");
const applicationWithSameD = bountyOf(author, "wanted", 30051);

let pool: FakePool;

beforeEach(() => {
  pool = new FakePool();
  resetEventCache(pool);
});

describe("useBounty", () => {
  it.each([
    ["nothing", [] as NostrEvent[]],
    ["another author's bounty with the same d", [sameDOtherAuthor]],
    ["the author's bounty with another d", [otherD]],
    ["an event of another kind at that author and d", [applicationWithSameD]],
  ])("asks for the bounty when the key holds %s, and shows only it", async (_name, held) => {
    useEventCache.getState().setEvents(CURRENT, held);
    const { result } = renderHook(() => useBounty(pointer));
    expect(result.current).toMatchObject({ bounty: undefined, withdrawn: false, settled: false });
    expect(pool.queries.map((q) => q.filters)).toEqual([
      [
        { kinds: [30050], authors: [author], "#d": ["wanted"], limit: 1 },
        { kinds: [5], authors: [author], "#a": [`30050:${author}:wanted`] },
      ],
    ]);
    await act(() => pool.queries[0].answer([wanted]));
    expect(result.current).toMatchObject({ bounty: wanted, withdrawn: false, settled: true });
  });

  it("shows the first relay's bounty before the others answer, settled only once they all have", async () => {
    const { result } = renderHook(() => useBounty(pointer));
    act(() => pool.queries[0].stream([wanted]));
    await act(() => new Promise((frame) => setTimeout(frame, FRAME_WAIT_MS + 10)));
    expect(result.current).toMatchObject({ bounty: wanted, settled: false });
    await act(() => pool.queries[0].answer([]));
    expect(result.current).toMatchObject({ bounty: wanted, settled: true });
  });

  it("shows the cached bounty without a query, wherever it stands in the key", () => {
    useEventCache.getState().setEvents(CURRENT, [otherD, wanted]);
    const { result } = renderHook(() => useBounty(pointer));
    expect(pool.queries).toHaveLength(0);
    expect(result.current.bounty).toBe(wanted);
  });

  const byAddress = (pubkey: string, created_at: number) =>
    fakeEvent({
      kind: 5,
      pubkey,
      created_at,
      tags: [
        ["a", `30050:${author}:wanted`],
        ["k", "30050"],
      ],
    });
  it.each([
    [
      "with the bounty still on the relay",
      [wanted, byAddress(author, wanted.created_at)],
      { bounty: undefined, withdrawn: true },
    ],
    [
      "after the relay dropped the bounty",
      [byAddress(author, wanted.created_at)],
      { bounty: undefined, withdrawn: true },
    ],
    [
      "by someone else than its author",
      [wanted, byAddress("b".repeat(64), wanted.created_at)],
      { bounty: wanted, withdrawn: false },
    ],
    [
      "before a newer version was written",
      [wanted, byAddress(author, wanted.created_at - 1)],
      { bounty: wanted, withdrawn: false },
    ],
  ])("reads a deletion request answered %s", async (_name, answer, expected) => {
    const { result } = renderHook(() => useBounty(pointer));
    await act(() => pool.queries[0].answer(answer));
    expect(result.current).toMatchObject({ ...expected, settled: true });
  });

  it("empties the key when the page is left, and drops the answer that comes after", async () => {
    const { unmount } = renderHook(() => useBounty(pointer));
    unmount();
    expect(useEventCache.getState().eventMap[CURRENT]).toEqual([]);
    await act(() => pool.queries[0].answer([wanted]));
    expect(useEventCache.getState().eventMap[CURRENT]).toEqual([]);
  });
});
