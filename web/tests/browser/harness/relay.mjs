// A real Nostr relay on 127.0.0.1 for the browser tests: @nostr-relay/core
// with an in-memory SQLite repository, messages checked by its validator.
import { WebSocketServer } from "ws";
import { NostrRelay } from "@nostr-relay/core";
import { EventRepositorySqlite } from "@nostr-relay/event-repository-sqlite";
import { Validator } from "@nostr-relay/validator";

const LOG_ERRORS_ONLY = 3;

export async function startRelay() {
  const repository = new EventRepositorySqlite(":memory:");
  await repository.init();
  // No filter result cache: a query right after a publication must see it.
  const relay = new NostrRelay(repository, { filterResultCacheTtl: 0, logLevel: LOG_ERRORS_ONLY });
  const validator = new Validator();

  const server = new WebSocketServer({ host: "127.0.0.1", port: 0 });
  server.on("connection", (socket, request) => {
    relay.handleConnection(socket, request.socket.remoteAddress);
    socket.on("message", async (data) => {
      try {
        const message = await validator.validateIncomingMessage(data);
        await relay.handleMessage(socket, message);
      } catch (error) {
        socket.send(JSON.stringify(["NOTICE", error instanceof Error ? error.message : String(error)]));
      }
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
        const result = await relay.handleEvent(event);
        if (!result.success) throw new Error(`relay refused ${event.id}: ${result.message}`);
      }
    },
    /** What the relay holds for one NIP-01 filter (for checking what the page published). */
    async query(filter) {
      return relay.findEvents([filter]);
    },
    async close() {
      for (const client of server.clients) client.terminate();
      await new Promise((resolve) => server.close(resolve));
      await relay.destroy();
      await repository.destroy();
    },
  };
}
