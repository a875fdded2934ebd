// A real Nostr relay on 127.0.0.1 for the browser tests: @nostr-relay/core
// with an in-memory SQLite repository, messages checked by its validator.
import { WebSocketServer } from "ws";
import { NostrRelay } from "@nostr-relay/core";
import { EventRepositorySqlite } from "@nostr-relay/event-repository-sqlite";
import { Validator } from "@nostr-relay/validator";

const LOG_ERRORS_ONLY = 3;
const DELETION_KIND = 5;

// A client's message of this type (["REQ", …], ["EVENT", …]), or undefined.
function messageOfType(data, type) {
  let message;
  try {
    message = JSON.parse(String(data));
  } catch {
    return undefined;
  }
  return Array.isArray(message) && message[0] === type ? message : undefined;
}

export async function startRelay() {
  const repository = new EventRepositorySqlite(":memory:");
  await repository.init();
  // No filter result cache: a query right after a publication must see it.
  const relay = new NostrRelay(repository, { filterResultCacheTtl: 0, logLevel: LOG_ERRORS_ONLY });
  const validator = new Validator();

  // REQs a test keeps unanswered until it releases them (see `hold`).
  const gates = new Set();
  // EVENTs a test has the relay refuse (see `refuse`).
  const refusals = new Set();
  // Every REQ received, in arrival order, with the time it came (see `reqs`, `reqArrivals`).
  const received = [];
  // REQs answered only after a fixed delay (see `delay`), and their timers.
  const delays = new Set();
  const delayed = new Set();

  function refusalOf(data) {
    const message = messageOfType(data, "EVENT");
    if (!message) return undefined;
    const refusal = [...refusals].find((entry) => entry.match(message[1]));
    return refusal && { id: message[1]?.id, reason: refusal.reason, forward: refusal.forward, data };
  }

  // @nostr-relay/core deletes what a deletion request names but drops the
  // request itself; NIP-09 asks relays to keep serving it, as common relays
  // do, so that readers of other relays learn of it. Kept before the OK goes out.
  async function takeEvent(event) {
    const result = await relay.handleEvent(event);
    if (result.success && event.kind === DELETION_KIND) await repository.upsert(event);
    return result;
  }

  async function handle(socket, data) {
    try {
      const message = await validator.validateIncomingMessage(data);
      if (message[0] === "EVENT" && message[1]?.kind === DELETION_KIND) {
        const result = await takeEvent(message[1]);
        socket.send(JSON.stringify(["OK", message[1].id, result.success, result.message ?? ""]));
        return;
      }
      await relay.handleMessage(socket, message);
    } catch (error) {
      socket.send(JSON.stringify(["NOTICE", error instanceof Error ? error.message : String(error)]));
    }
  }

  // Stores and passes on an EVENT message without answering its sender.
  async function forward(data) {
    try {
      const message = await validator.validateIncomingMessage(data);
      await takeEvent(message[1]);
    } catch {
      // An event the relay would not have taken anyway.
    }
  }

  function gateFor(data) {
    const message = messageOfType(data, "REQ");
    if (!message) return undefined;
    const filters = message.slice(2);
    return [...gates].find((gate) => filters.some((filter) => gate.match(filter)));
  }

  const server = new WebSocketServer({ host: "127.0.0.1", port: 0 });
  server.on("connection", (socket, request) => {
    relay.handleConnection(socket, request.socket.remoteAddress);
    socket.on("message", (data) => {
      const req = messageOfType(data, "REQ");
      if (req) received.push({ at: Date.now(), message: req });
      const refused = refusalOf(data);
      if (refused) {
        socket.send(JSON.stringify(["OK", refused.id, false, refused.reason]));
        // Still passed on to subscribers (and stored), as a relay that lies about refusing does.
        if (refused.forward) void forward(refused.data);
        return;
      }
      const gate = gateFor(data);
      const delay = req && [...delays].find((entry) => req.slice(2).some((filter) => entry.match(filter)));
      if (gate) gate.waiting.push(() => handle(socket, data));
      else if (delay) {
        const timer = setTimeout(() => {
          delayed.delete(timer);
          void handle(socket, data);
        }, delay.ms);
        delayed.add(timer);
      } else void handle(socket, data);
    });
    socket.on("close", () => relay.handleDisconnect(socket));
    socket.on("error", () => relay.handleDisconnect(socket));
  });
  await new Promise((resolve, reject) => {
    server.once("listening", resolve);
    server.once("error", reject);
  });
  const { port } = server.address();

  return {
    url: `ws://127.0.0.1:${port}`,
    port,
    /** Stores signed events as if published by a client; throws when the relay refuses one. */
    async publish(...events) {
      for (const event of events.flat()) {
        const result = await takeEvent(event);
        if (!result.success) throw new Error(`relay refused ${event.id}: ${result.message}`);
      }
    },
    /**
     * Stores signed events as they are, acting on no deletion request: a
     * relay that keeps both a request and the bounty it names.
     */
    async keep(...events) {
      for (const event of events.flat()) await repository.upsert(event);
    },
    /** What the relay holds for one NIP-01 filter (for checking what the page published). */
    async query(filter) {
      return relay.findEvents([filter]);
    },
    /** Every REQ message received so far, as sent: ["REQ", id, ...filters]. */
    reqs() {
      return received.map(({ message }) => message);
    },
    /** Every REQ received so far with its arrival time: { at: Date.now() then, message }. */
    reqArrivals() {
      return [...received];
    },
    /**
     * Answers every REQ with a filter for which `match(filter)` holds `ms`
     * after it arrived, until `undo()` of the returned object: a relay that
     * is slow to answer.
     */
    delay(match, ms) {
      const entry = { match, ms };
      delays.add(entry);
      return { undo: () => delays.delete(entry) };
    },
    /**
     * Keeps every REQ with a filter for which `match(filter)` holds
     * unanswered, from now until `release()` of the returned gate, which
     * answers the kept ones in arrival order and lets later ones through.
     * `waiting()` counts the kept REQs.
     */
    hold(match) {
      const gate = {
        match,
        waiting: [],
        async release() {
          gates.delete(gate);
          for (const answer of gate.waiting.splice(0)) await answer();
        },
      };
      gates.add(gate);
      return { waiting: () => gate.waiting.length, release: gate.release };
    },
    /**
     * Answers every EVENT for which `match(event)` holds with OK false and
     * `reason`, storing nothing, until the returned `allow()`. With `forward`
     * the relay says so yet stores the event and passes it on to subscribers.
     */
    refuse(match, reason = "blocked: refused by the test", { forward = false } = {}) {
      const refusal = { match, reason, forward };
      refusals.add(refusal);
      return { allow: () => refusals.delete(refusal) };
    },
    async close() {
      gates.clear();
      refusals.clear();
      delays.clear();
      for (const timer of delayed) clearTimeout(timer);
      delayed.clear();
      for (const client of server.clients) client.terminate();
      await new Promise((resolve) => server.close(resolve));
      await relay.destroy();
      await repository.destroy();
    },
  };
}
