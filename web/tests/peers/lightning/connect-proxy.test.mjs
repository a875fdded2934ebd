// The CONNECT proxy as a program under test treats it: refused tunnels and
// connections the program resets must never bring the test process down.
import { after, before, it } from "node:test";
import assert from "node:assert/strict";
import net from "node:net";
import { startConnectProxy } from "./connect-proxy.mjs";

let proxy;
before(async () => (proxy = await startConnectProxy({})));
after(() => proxy?.close());

// Asks for a tunnel, reads the answer, then resets the connection as an
// exiting program does.
function askThenReset(target) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(proxy.port, "127.0.0.1", () =>
      socket.write(`CONNECT ${target} HTTP/1.1\r\nhost: ${target}\r\n\r\n`),
    );
    socket.once("data", (answer) => {
      socket.resetAndDestroy();
      resolve(answer.toString().split("\r\n")[0]);
    });
    socket.on("error", reject);
  });
}

it("refuses a destination it has no route for, and a reset of the refused connection raises nothing", async () => {
  const raised = [];
  const record = (error) => raised.push(error.message);
  process.on("uncaughtException", record);
  try {
    for (const target of ["relay.example:443", "ln.test:80"]) {
      assert.equal(await askThenReset(target), "HTTP/1.1 403 Forbidden");
    }
    // Resets arrive after the answer; give them a moment to be read.
    await new Promise((resolve) => setTimeout(resolve, 200));
  } finally {
    process.off("uncaughtException", record);
  }
  assert.deepEqual(raised, []);
  assert.deepEqual(proxy.log, [
    { target: "relay.example:443", allowed: false },
    { target: "ln.test:80", allowed: false },
  ]);
});
