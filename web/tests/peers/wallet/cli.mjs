#!/usr/bin/env node
// The wallet test service as a process, for tests of a program in another
// process (our signer connected to it, the desktop's whole story):
//   node cli.mjs --relay ws://127.0.0.1:PORT --lightning-control URL [--mode M] [--nip04-only]
// Pays by asking the Lightning test service's control (cli.mjs there) to
// settle the invoice. Prints one JSON line { uri, walletPubkey, control },
// then serves until SIGTERM, SIGINT or the end of standard input when it is
// a pipe. Control (JSON over `control`): POST /mode { mode }, GET /requests,
// GET /lookups.
import http from "node:http";
import { stopWhenDone } from "../stop-when-done.mjs";
import { parseArgs } from "node:util";
import { WalletService } from "./service.mjs";

const { values } = parseArgs({
  options: {
    relay: { type: "string" },
    "lightning-control": { type: "string" },
    mode: { type: "string", default: "success" },
    "nip04-only": { type: "boolean", default: false },
  },
});
if (!values.relay || !values["lightning-control"]) throw new Error("--relay and --lightning-control are required");

async function settle(invoice) {
  const response = await fetch(`${values["lightning-control"]}/settle`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ invoice }),
  });
  const body = await response.json();
  if (response.status !== 200) throw new Error(body.error);
  return body.preimage;
}

const wallet = await new WalletService({
  relayUrl: values.relay,
  settle,
  mode: values.mode,
  ...(values["nip04-only"] ? { encryptions: null } : {}),
}).start();

const server = http.createServer(async (request, response) => {
  const reply = (status, value) =>
    response.writeHead(status, { "content-type": "application/json" }).end(JSON.stringify(value));
  try {
    if (request.method === "GET" && request.url === "/requests") return reply(200, wallet.requests);
    if (request.method === "GET" && request.url === "/lookups") return reply(200, wallet.lookups);
    if (request.method === "POST" && request.url === "/mode") {
      let text = "";
      for await (const chunk of request) text += chunk;
      wallet.setMode(JSON.parse(text).mode);
      return reply(200, {});
    }
    reply(404, { error: "no such route" });
  } catch (error) {
    reply(400, { error: String(error.message ?? error) });
  }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));

process.stdout.write(
  `${JSON.stringify({ uri: wallet.connectionUri(), walletPubkey: wallet.walletPubkey, control: `http://127.0.0.1:${server.address().port}` })}\n`,
);

async function stop() {
  await wallet.close();
  server.closeAllConnections();
  server.close(() => process.exit(0));
}
stopWhenDone(stop);
