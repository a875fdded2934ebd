// @vitest-environment node
// The relay pool against a real relay on 127.0.0.1, in plain Node (the relay
// and the pool share the process).
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import WebSocket from "ws";
import { finalizeEvent, generateSecretKey } from "nostr-tools";
// @ts-expect-error the relay harness is plain JavaScript
import { startRelay } from "../../../tests/browser/harness/relay.mjs";
import { scriptedRelay } from "@/testing/scripted-relay";
import { createRelayPool } from "./pool";
import { relayKey } from "./relay-status";

let relay: {
  url: string;
  close(): Promise<void>;
  publish(...events: unknown[]): Promise<void>;
  reqs(): unknown[][];
  hold(match: (filter: Record<string, unknown>) => boolean): { release(): void };
};
// Nothing listens on the discard port: the connection is refused at once.
const DEAD = "ws://127.0.0.1:9";

// Node 20 has no WebSocket of its own; the shared setup clears local storage.
vi.stubGlobal("WebSocket", WebSocket);
vi.stubGlobal("localStorage", { clear() {} });

beforeAll(async () => {
  relay = await startRelay();
});
afterAll(() => relay.close());

it("publishes to the relay that accepts and reads the event back", async () => {
  const pool = createRelayPool();
  const event = finalizeEvent({ kind: 1, created_at: 1_700_000_000, tags: [], content: "hello" }, generateSecretKey());

  const answers = await Promise.allSettled(pool.publish([DEAD, `${relay.url}/`], event));
  expect(answers[0].status).toBe("rejected");
  expect(answers[1].status).toBe("fulfilled");

  const arrived: string[] = [];
  const { events, answered } = await pool.query(
    [DEAD, relay.url, `${relay.url}/`],
    { kinds: [1], authors: [event.pubkey] },
    (e) => arrived.push(e.id),
  );
  // once, though asked of the same relay under two spellings
  expect(events.map((e) => [e.id, e.sig])).toEqual([[event.id, event.sig]]);
  expect(arrived).toEqual([event.id]);
  expect(answered).toBe(true);
  expect(pool.status.snapshot()).toEqual({
    [relayKey(DEAD)]: { state: "failed", reason: "Connection failed" },
    [relayKey(relay.url)]: { state: "connected" },
  });
});

it("tells a relay that answered with nothing from relays that did not answer", async () => {
  const pool = createRelayPool();
  const nothing = { kinds: [1], authors: ["e".repeat(64)] };
  expect(await pool.query([DEAD, relay.url], nothing)).toEqual({ events: [], answered: true });
  expect(await pool.query([DEAD], nothing)).toEqual({ events: [], answered: false });
  expect(await pool.query([], nothing)).toEqual({ events: [], answered: false });
  // Connected but silent until the wait is over: no answer either.
  const gate = relay.hold((filter) => Array.isArray(filter.authors) && filter.authors[0] === "d".repeat(64));
  expect(await pool.query([relay.url], { kinds: [1], authors: ["d".repeat(64)] })).toEqual({
    events: [],
    answered: false,
  });
  gate.release();
}, 10_000);

it("keeps a subscription open for what relays receive later, once each, until it is closed", async () => {
  const pool = createRelayPool();
  const key = generateSecretKey();
  const note = (content: string, created_at: number) => finalizeEvent({ kind: 1, created_at, tags: [], content }, key);
  const [before, stored, later, afterClose] = [
    note("before", 1_000),
    note("stored", 2_000),
    note("later", 3_000),
    note("after close", 4_000),
  ];
  await relay.publish(before, stored);

  const arrived: string[] = [];
  const close = pool.subscribe(
    [relay.url, `${relay.url}/`],
    [{ kinds: [1], authors: [stored.pubkey], since: 2_000 }],
    (e) => arrived.push(e.content),
  );
  await vi.waitFor(() => expect(arrived).toEqual(["stored"]));
  await relay.publish(later);
  await vi.waitFor(() => expect(arrived).toEqual(["stored", "later"]));

  close();
  await relay.publish(afterClose);
  // What the relay sends for a closed subscription goes nowhere.
  const answered = await pool.query([relay.url], { ids: [afterClose.id] });
  expect(answered.events).toHaveLength(1);
  expect(arrived).toEqual(["stored", "later"]);
});

it("connect opens the connections without asking anything", async () => {
  const pool = createRelayPool();
  const reqsBefore = relay.reqs().length;
  pool.connect([DEAD, relay.url]);
  await vi.waitFor(() =>
    expect(pool.status.snapshot()).toEqual({
      [relayKey(DEAD)]: { state: "failed", reason: "Connection failed" },
      [relayKey(relay.url)]: { state: "connected" },
    }),
  );
  expect(relay.reqs()).toHaveLength(reqsBefore);
});

describe("events from a relay", () => {
  const key = generateSecretKey();
  const [first, second] = [1, 2].map((n) =>
    finalizeEvent({ kind: 1, created_at: 1_700_000_000 + n, tags: [], content: `note ${n}` }, key),
  );
  const forged = { ...first, content: "note 1, changed", id: "f".repeat(64) };
  const wrongSignature = { ...second, id: first.id, content: first.content, sig: second.sig };
  const events = (subscription: string, ...list: object[]) => list.map((event) => ["EVENT", subscription, event]);

  // The events as they travel, without what nostr-tools notes on its own objects.
  const sent = (...list: object[]) => list.map((event) => JSON.parse(JSON.stringify(event)));

  it("are kept when verified, in the order sent, and the rest dropped without a word", async () => {
    const scripted = await scriptedRelay((s) => [
      ...events(s, forged, first, wrongSignature, { ...second, sig: "0".repeat(128) }, second),
      ["EOSE", s],
    ]);
    const arrived: string[] = [];
    const answer = await createRelayPool().query([scripted.url], { kinds: [1] }, (e) => arrived.push(e.id));
    expect(answer).toEqual({ events: sent(first, second), answered: true });
    expect(arrived).toEqual([first.id, second.id]);
    await scripted.close();
  });

  it("that only sent forged ones leave an answered query without events", async () => {
    const scripted = await scriptedRelay((s) => [...events(s, forged, wrongSignature), ["EOSE", s]]);
    expect(await createRelayPool().query([scripted.url], { kinds: [1] })).toEqual({ events: [], answered: true });
    await scripted.close();
  });

  it("are not lost to the connection dropping right after them", async () => {
    const scripted = await scriptedRelay((s) => events(s, first, second), "drop");
    expect(await createRelayPool().query([scripted.url], { kinds: [1] })).toEqual({
      events: sent(first, second),
      answered: true,
    });
    await scripted.close();
  });
});
