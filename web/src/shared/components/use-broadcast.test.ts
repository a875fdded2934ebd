import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_RELAY_ACCEPTED, resetEventCache } from "@/shared/cache";
import { useRelaySettings } from "@/shared/stores";
import { FakePool, fakeEvent, type PublishAnswer } from "@/testing/fake-pool";
import { useBroadcast } from "./use-broadcast";

const toast = vi.hoisted(() => Object.assign(vi.fn(), { error: vi.fn() }));
vi.mock("@/shared/ui/sonner", () => ({ toast }));

const RELAYS = ["wss://a.example", "wss://b.example"];
let pool: FakePool;

beforeEach(() => {
  pool = new FakePool();
  resetEventCache(pool);
});
afterEach(() => vi.clearAllMocks());

async function broadcastTo(relays: string[], answers: Record<string, PublishAnswer>) {
  useRelaySettings.setState({ pubRelays: relays });
  pool.publishAnswers = answers;
  const { result } = renderHook(() => useBroadcast());
  const event = fakeEvent();
  await act(() => result.current.broadcast(event));
  return { result, event };
}

describe("useBroadcast", () => {
  it("sends the event unchanged to the publish relays and says so once one accepts", async () => {
    const { result, event } = await broadcastTo(RELAYS, { [RELAYS[0]]: { refuse: "blocked: spam" } });
    expect(pool.published).toEqual([{ relays: RELAYS, event }]);
    expect(toast).toHaveBeenCalledWith("Event broadcast", { description: "The event was sent to your publish relays." });
    expect(toast.error).not.toHaveBeenCalled();
    expect(result.current.busy).toBe(false);
  });

  it.each([
    {
      name: "every relay refuses: the first relay's reason",
      relays: RELAYS,
      answers: { [RELAYS[0]]: { refuse: "blocked: spam" }, [RELAYS[1]]: { refuse: "connection failure: timed out" } },
      description: "blocked: spam",
    },
    { name: "no relay to publish to", relays: [], answers: {}, description: "There is no relay to publish to." },
  ])("tells the user when no relay accepted: $name", async ({ relays, answers, description }) => {
    const { result } = await broadcastTo(relays, answers);
    expect(toast.error).toHaveBeenCalledTimes(1);
    expect(toast.error).toHaveBeenCalledWith(NO_RELAY_ACCEPTED, { description });
    expect(toast).not.toHaveBeenCalled();
    // A refused broadcast may be tried again.
    expect(result.current.busy).toBe(false);
  });
});
