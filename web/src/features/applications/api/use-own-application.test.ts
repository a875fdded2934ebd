// The viewer's own application decides which button shows, and a press
// replaces what the relays hold: it is known only once every relay answered.
import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { cacheKeys, FRAME_WAIT_MS, resetEventCache, useEventCache } from "@/shared/cache";
import { FakePool, fakeEvent } from "@/testing/fake-pool";
import { useOwnApplication } from "./use-own-application";

const viewer = "b".repeat(64);
const bounty = fakeEvent({ kind: 30050, pubkey: "a".repeat(64), tags: [["d", "x"]] });
const address = `30050:${bounty.pubkey}:x`;
const application = (created_at: number, status: string) =>
  fakeEvent({
    kind: 30051,
    pubkey: viewer,
    created_at,
    tags: [
      ["d", "mine"],
      ["a", address],
      ["s", status],
    ],
  });
let pool: FakePool;

beforeEach(() => {
  pool = new FakePool();
  resetEventCache(pool);
});

const aFrame = () => act(() => new Promise((frame) => setTimeout(frame, FRAME_WAIT_MS + 10)));

describe("useOwnApplication", () => {
  it("is checking while a relay has not answered, though a first one sent an older version", async () => {
    const { result } = renderHook(() => useOwnApplication(bounty, viewer));
    const [applied, submitted] = [application(100, "applied"), application(200, "submitted")];
    act(() => pool.queries[0].stream([applied]));
    await aFrame();
    expect(result.current).toEqual({ state: "checking" });
    await act(() => pool.queries[0].answer([submitted]));
    expect(result.current).toEqual({ state: "known", application: submitted });
  });

  it.each([
    ["no relay answered", (q: FakePool["queries"][number]) => q.unanswered(), { state: "unknown" }],
    [
      "the relays hold none",
      (q: FakePool["queries"][number]) => q.answer([]),
      { state: "known", application: undefined },
    ],
  ])("%s", async (_name, end, expected) => {
    const { result } = renderHook(() => useOwnApplication(bounty, viewer));
    await act(() => end(pool.queries[0]));
    expect(result.current).toEqual(expected);
  });

  it("an application cached before (just published) is known without a query", () => {
    const published = application(300, "applied");
    useEventCache.getState().setEvents(cacheKeys.ownApplication(address), [published]);
    const { result } = renderHook(() => useOwnApplication(bounty, viewer));
    expect(pool.queries).toHaveLength(0);
    expect(result.current).toEqual({ state: "known", application: published });
  });
});
