import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_RELAY_ACCEPTED, resetEventCache } from "@/shared/cache";
import { useRelaySettings } from "@/shared/stores";
import { FakePool, fakeEvent, type PublishAnswer } from "@/testing/fake-pool";
import { useBroadcast } from "./use-broadcast";

const toast = vi.hoisted(() => Object.assign(vi.fn(), { error: vi.fn() }));
vi.mock("@/shared/ui/sonner", () => ({ toast }));

const RELAYS = ["wss://a.example", "wss://b.example", "wss://c.example"];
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
  it.each([
    {
      name: "two of three take it: the count and the refusing relay with its reason",
      relays: RELAYS,
      answers: { [RELAYS[0]]: { refuse: "blocked: spam" } },
      description: "Sent to 2 of 3 relays. Refused by wss://a.example (blocked: spam).",
    },
    { name: "every relay takes it", relays: RELAYS.slice(0, 1), answers: {}, description: "Sent to 1 of 1 relay." },
    {
      name: "one relay under two spellings counts once",
      relays: [RELAYS[0], `${RELAYS[0]}/`, RELAYS[1]],
      answers: {},
      description: "Sent to 2 of 2 relays.",
    },
  ])("sends the event unchanged and says how many relays took it: $name", async ({ relays, answers, description }) => {
    const { result, event } = await broadcastTo(relays, answers);
    expect(pool.published).toHaveLength(1);
    expect(pool.published[0].event).toBe(event);
    expect(toast).toHaveBeenCalledWith("Event broadcast", { description });
    expect(toast.error).not.toHaveBeenCalled();
    expect(result.current.busy).toBe(false);
  });

  it.each([
    {
      name: "every relay refuses: each named with its reason",
      relays: RELAYS.slice(0, 2),
      answers: { [RELAYS[0]]: { refuse: "blocked: spam" }, [RELAYS[1]]: { refuse: "connection failure: timed out" } },
      description:
        "Sent to 0 of 2 relays. Refused by wss://a.example (blocked: spam), wss://b.example (connection failure: timed out).",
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
