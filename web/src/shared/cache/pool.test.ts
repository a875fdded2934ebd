// @vitest-environment node
// The relay pool against a real relay on 127.0.0.1, in plain Node (the relay
// and the pool share the process).
import { afterAll, beforeAll, expect, it, vi } from "vitest";
import WebSocket from "ws";
import { finalizeEvent, generateSecretKey } from "nostr-tools";
// Not a React hook, whatever its name says.
import { useWebSocketImplementation as setWebSocketImplementation } from "nostr-tools/pool";
// @ts-expect-error the relay harness is plain JavaScript
import { startRelay } from "../../../tests/browser/harness/relay.mjs";
import { createRelayPool } from "./pool";

let relay: { url: string; close(): Promise<void> };
// Nothing listens on the discard port: the connection is refused at once.
const DEAD = "ws://127.0.0.1:9";

// Node 20 has no WebSocket of its own; the shared setup clears local storage.
setWebSocketImplementation(WebSocket);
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

  const found = await pool.query([DEAD, relay.url, `${relay.url}/`], { kinds: [1], authors: [event.pubkey] });
  // once, though asked of the same relay under two spellings
  expect(found.map((e) => [e.id, e.sig])).toEqual([[event.id, event.sig]]);
});

it("a query over unreachable relays ends with no events", async () => {
  expect(await createRelayPool().query([DEAD], { kinds: [1] })).toEqual([]);
});
