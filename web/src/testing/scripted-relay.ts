// A relay on 127.0.0.1 that answers every REQ with the messages a test gives
// (events a real relay would refuse to store among them) and, when asked,
// drops the connection right after them.
import type { AddressInfo } from "node:net";
import { WebSocketServer } from "ws";

export interface ScriptedRelay {
  url: string;
  close(): Promise<void>;
}

export async function scriptedRelay(
  messages: (subscription: string) => unknown[][],
  then?: "drop",
): Promise<ScriptedRelay> {
  const server = new WebSocketServer({ host: "127.0.0.1", port: 0 });
  server.on("connection", (socket) => {
    socket.on("message", (data) => {
      const [type, subscription] = JSON.parse(String(data));
      if (type !== "REQ") return;
      for (const message of messages(subscription)) socket.send(JSON.stringify(message));
      if (then === "drop") socket.terminate();
    });
  });
  await new Promise((resolve) => server.once("listening", resolve));
  return {
    url: `ws://127.0.0.1:${(server.address() as AddressInfo).port}`,
    close() {
      for (const client of server.clients) client.terminate();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
