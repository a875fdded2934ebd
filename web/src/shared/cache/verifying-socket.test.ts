// @vitest-environment node
// The socket the pool reads relays through: whatever the time each check
// takes, the relay code sees the verified events, the messages between them
// and the connection's end in the order they came, and nothing forged.
import { expect, it } from "vitest";
import WebSocket from "ws";
import { finalizeEvent, generateSecretKey } from "nostr-tools";
import { scriptedRelay } from "@/testing/scripted-relay";
import { checkInJavaScript } from "./verify-event";
import { verifyingWebSocket } from "./verifying-socket";

const key = generateSecretKey();
const notes = [1, 2, 3].map((n) =>
  finalizeEvent({ kind: 1, created_at: 1_700_000_000 + n, tags: [], content: `note ${n}` }, key),
);
const forged = { ...notes[0], content: "note 0" };

it("hands on messages, dropping forged events, in order, and the close after them", async () => {
  const relay = await scriptedRelay(
    (s) => [
      ["EVENT", s, notes[0]],
      ["NOTICE", "between"],
      ["EVENT", s, forged],
      ["EVENT", s, notes[1]],
      ["EVENT", s, notes[2]],
      ["EOSE", s],
    ],
    "drop",
  );
  // Earlier events take longer to check than later ones, and the close comes
  // before any check is done.
  let delay = 60;
  const slowCheck = (event: unknown) =>
    new Promise<boolean>((resolve) => setTimeout(() => resolve(checkInJavaScript(event)), (delay -= 15)));
  const Socket = verifyingWebSocket(WebSocket as unknown as typeof globalThis.WebSocket, slowCheck);

  const seen: string[] = [];
  await new Promise<void>((done) => {
    const socket = new Socket(relay.url);
    socket.onopen = () => socket.send(JSON.stringify(["REQ", "s", { kinds: [1] }]));
    socket.onmessage = ({ data }) => {
      const [type, , event] = JSON.parse(data);
      seen.push(type === "EVENT" ? event.content : type);
    };
    socket.onclose = () => {
      seen.push("close");
      done();
    };
  });
  expect(seen).toEqual(["note 1", "NOTICE", "note 2", "note 3", "EOSE", "close"]);
  await relay.close();
});
