#!/usr/bin/env node
// The Lightning test service as a process, for native tests and the
// desktop end-to-end test:
//   node cli.mjs [--https] [--domain ln.test] [--user name[:mode]]... [--route host=port]...
// Prints one JSON line (see README.md), then serves until SIGTERM or
// SIGINT, or until standard input closes when it is a pipe.
import { stopWhenDone } from "../stop-when-done.mjs";
import { parseArgs } from "node:util";
import { startLightningPeer } from "./start.mjs";
import { startControl } from "./control.mjs";

const { values } = parseArgs({
  options: {
    https: { type: "boolean", default: false },
    domain: { type: "string", default: "ln.test" },
    user: { type: "string", multiple: true, default: [] },
    route: { type: "string", multiple: true, default: [] },
  },
});

const routes = Object.fromEntries(
  values.route.map((entry) => {
    const [host, port] = entry.split("=");
    if (!host || !/^\d+$/.test(port ?? "")) throw new Error(`--route wants host=port, not ${entry}`);
    return [host, Number(port)];
  }),
);

const peer = await startLightningPeer({ https: values.https, domain: values.domain, routes });
for (const entry of values.user) {
  const [name, mode] = entry.split(":");
  peer.service.addUser(name, { mode });
}
const control = await startControl(peer.service, peer.proxy);

process.stdout.write(
  `${JSON.stringify({
    control: control.url,
    origin: peer.service.origin,
    domain: peer.service.domain,
    serverPort: peer.server.port,
    proxy: peer.proxy?.url ?? null,
    caPath: peer.certificates?.caPath ?? null,
    certPath: peer.certificates?.certPath ?? null,
    keyPath: peer.certificates?.keyPath ?? null,
    nostrPubkey: peer.service.nostrPubkey,
    nodePubkey: peer.service.nodePubkey,
  })}\n`,
);

let stopping = false;
async function stop() {
  if (stopping) return;
  stopping = true;
  await Promise.all([control.close(), peer.close()]);
  process.exit(0);
}
stopWhenDone(stop);
