// The Lightning test service as the desktop program meets it: a separate
// process serving HTTPS under its own domain, reached only through the
// CONNECT proxy and trusted only through the throw-away CA.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import https from "node:https";
import tls from "node:tls";
import { finalizeEvent } from "nostr-tools";
import { startRelay } from "../../browser/harness/relay.mjs";
import { makeUser, nowSeconds } from "../../browser/harness/keys.mjs";
import { spawnLightningPeer } from "./process.mjs";
import { readInvoice } from "./read-invoice.mjs";

/** Opens a CONNECT tunnel to `target` ("host:port"); rejects with the proxy's status when refused. */
function tunnel(proxyUrl, target) {
  const { port } = new URL(proxyUrl);
  return new Promise((resolve, reject) => {
    http
      .request({ host: "127.0.0.1", port, method: "CONNECT", path: target })
      .on("connect", (response, socket) => {
        if (response.statusCode === 200) return resolve(socket);
        socket.destroy();
        reject(new Error(`proxy answered ${response.statusCode}`));
      })
      .on("response", (response) => reject(new Error(`proxy answered ${response.statusCode}`)))
      .on("error", reject)
      .end();
  });
}

/** GETs an https URL through the proxy, trusting `ca` only (undefined: the system's roots). */
async function getThroughProxy(proxyUrl, url, ca) {
  const { hostname, pathname, search } = new URL(url);
  const socket = await tunnel(proxyUrl, `${hostname}:443`);
  return new Promise((resolve, reject) => {
    https
      .get(
        {
          host: hostname,
          path: `${pathname}${search}`,
          createConnection: () => tls.connect({ socket, servername: hostname, ca }),
        },
        (response) => {
          let body = "";
          response.setEncoding("utf8").on("data", (chunk) => (body += chunk));
          response.on("end", () => resolve({ status: response.statusCode, body }));
        },
      )
      .on("error", reject);
  });
}

/** A plain (non-CONNECT) request through the proxy. */
function getViaProxy(proxyUrl, url) {
  const { port } = new URL(proxyUrl);
  return new Promise((resolve, reject) => {
    http.get({ host: "127.0.0.1", port, path: url }, (response) => resolve(response.statusCode)).on("error", reject);
  });
}

describe("the Lightning test service as a process", () => {
  let relay;
  let other; // another test host the proxy is told to tunnel to
  let peer;
  before(async () => {
    relay = await startRelay();
    other = https.createServer((request, response) => response.end("other test host"));
    await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
    peer = await spawnLightningPeer(["--https", "--user", "hunter", "--route", `other.test=${other.address().port}`]);
    // The other host serves the certificate made for the listed names.
    other.setSecureContext({ key: await readFile(peer.info.keyPath), cert: await readFile(peer.info.certPath) });
  });
  after(async () => {
    if (peer) assert.equal(await peer.stop(), 0, "exits cleanly when its standard input closes");
    if (peer) assert.equal(existsSync(peer.info.caPath), false, "removes the throw-away keys");
    other?.close();
    await relay?.close();
  });

  it("pays a zap over HTTPS through the proxy and settles it through the control interface", async () => {
    const { info, control } = peer;
    assert.equal(info.origin, "https://ln.test");
    const ca = await readFile(info.caPath);
    const payUrl = "https://ln.test/.well-known/lnurlp/hunter";

    await assert.rejects(
      getThroughProxy(info.proxy, payUrl, undefined),
      /certificate/,
      "untrusted without the test CA",
    );
    const lookup = await getThroughProxy(info.proxy, payUrl, ca);
    assert.equal(lookup.status, 200);
    const { callback, nostrPubkey } = JSON.parse(lookup.body);
    assert.equal(nostrPubkey, info.nostrPubkey);

    const sender = makeUser();
    const zapRequest = finalizeEvent(
      {
        kind: 9734,
        content: "",
        created_at: nowSeconds(),
        tags: [
          ["p", makeUser().pubkey],
          ["amount", "50000"],
          ["relays", relay.url],
        ],
      },
      sender.secretKey,
    );
    const answer = await getThroughProxy(
      info.proxy,
      `${callback}?amount=50000&nostr=${encodeURIComponent(JSON.stringify(zapRequest))}`,
      ca,
    );
    const { pr } = JSON.parse(answer.body);
    assert.equal(readInvoice(pr).amountMsat, "50000");
    assert.equal(readInvoice(pr).payee, info.nodePubkey);

    const settled = await control("POST", "/settle", { invoice: pr });
    assert.equal(settled.status, 200);
    assert.deepEqual(settled.body.accepted, [relay.url]);
    assert.deepEqual(await relay.query({ kinds: [9735], "#P": [sender.pubkey] }), [settled.body.receipt]);
    assert.match((await control("POST", "/settle", { invoice: pr })).body.error, /already settled/);

    assert.deepEqual(
      (await control("GET", "/log")).body.map((entry) => entry.type),
      ["payRequest", "callback"],
    );
    assert.deepEqual(
      (await control("GET", "/invoices")).body.map((entry) => entry.settled),
      [true],
    );

    assert.equal((await control("POST", "/mode", { user: "hunter", mode: "unreachable" })).status, 200);
    await assert.rejects(getThroughProxy(info.proxy, payUrl, ca), /socket|ECONNRESET|disconnected/);
    await control("POST", "/mode", { user: "hunter", mode: "honest" });
  });

  it("tunnels the listed test hosts and refuses everything else", async () => {
    const { info, control } = peer;
    const ca = await readFile(info.caPath);
    assert.deepEqual(await getThroughProxy(info.proxy, "https://other.test/", ca), {
      status: 200,
      body: "other test host",
    });
    await assert.rejects(tunnel(info.proxy, "example.com:443"), /403/);
    await assert.rejects(tunnel(info.proxy, "ln.test:80"), /403/);
    assert.equal(await getViaProxy(info.proxy, "http://ln.test/.well-known/lnurlp/hunter"), 403);
    const refused = (await control("GET", "/proxy-log")).body
      .filter((entry) => !entry.allowed)
      .map((entry) => entry.target);
    assert.deepEqual(refused, ["example.com:443", "ln.test:80", "http://ln.test/.well-known/lnurlp/hunter"]);
  });

  it("adds users and refuses unknown modes through the control interface", async () => {
    const { control } = peer;
    const added = await control("POST", "/users", { name: "lud06-only", mode: "no-pr" });
    assert.deepEqual(Object.keys(added.body), ["lud16", "lud06", "payUrl"]);
    assert.match(added.body.lud06, /^lnurl1/);
    assert.equal((await control("POST", "/mode", { mode: "sleepy" })).status, 400);
    assert.equal((await control("POST", "/settle", { invoice: "lnbc1nothing" })).status, 400);
  });
});
