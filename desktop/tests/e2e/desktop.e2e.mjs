// The real program (its automation build) under Xvfb, driven through
// WebKitWebDriver, against our signer on /tmp/nip-70.sock.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import {
  Session, generateKey, importWeb, makeInvoice, requiredEnv, startDriver, startScriptedPeer,
  startSigner, startXvfb, tempDir, viewableWindows, recordDefaultHandler, INVOKE,
} from "./harness.mjs";

const program = requiredEnv("BANTREL_DESKTOP_AUTOMATION");
const signerBinary = requiredEnv("BANTREL_SIGNER");

let xvfb, driver, session, key, signer, peer, nostr, openedLog;
const home = tempDir("home");

// Exactly one signer-side peer at a time on the socket.
async function useSigner(...args) {
  await peer?.stop();
  await signer?.stop();
  peer = undefined;
  signer = await startSigner(signerBinary, key.keyFile, args);
}
async function usePeer(answer) {
  await peer?.stop();
  await signer?.stop();
  signer = undefined;
  peer = await startScriptedPeer(answer);
}

function unsignedEvent(pubkey, content, tags = [["t", "e2e"]]) {
  const event = { kind: 1, created_at: Math.floor(Date.now() / 1000), tags, content, pubkey };
  return { id: nostr.getEventHash(event), ...event, sig: "" };
}

before(async () => {
  nostr = await importWeb("nostr-tools");
  xvfb = await startXvfb();
  key = await generateKey(signerBinary, tempDir("key"));
  await useSigner();
  openedLog = recordDefaultHandler(path.join(home, "data"), path.join(home, "config"));
  driver = await startDriver({
    ...process.env,
    DISPLAY: xvfb.display,
    // Software rendering under Xvfb draws nothing with compositing on.
    WEBKIT_DISABLE_COMPOSITING_MODE: "1",
    XDG_DATA_HOME: path.join(home, "data"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_CONFIG_HOME: path.join(home, "config"),
  });
  session = await Session.open(driver, program);
});

after(async () => {
  await session?.close().catch(() => {});
  await driver?.stop();
  await peer?.stop();
  await signer?.stop();
  await xvfb?.stop();
});

test("one window 'Bantrel Desktop' of 800 x 600 shows the embedded start page", async () => {
  const windows = await viewableWindows(xvfb.display, "Bantrel Desktop");
  assert.equal(windows.length, 1);
  assert.deepEqual([windows[0].width, windows[0].height], [800, 600]);

  const page = await session.run(`
    const root = document.getElementById("root");
    return { href: location.href, title: document.title, rootClass: root?.className,
             rendered: root?.childElementCount ?? 0,
             script: document.querySelector('script[type="module"]')?.src };`);
  assert.equal(page.href, "bantrel://app/");
  assert.equal(page.title, "Bantrel");
  assert.equal(page.rootClass, "mx-auto w-full");
  assert.match(page.script, /^bantrel:\/\/app\/assets\/index-[\w-]+\.js$/);
  assert.ok(page.rendered > 0, "the application script ran and drew into #root");
});

test("unknown and case-different command names are rejected", async () => {
  for (const name of ["Login", "sign_Event", "nope"])
    assert.deepEqual(await session.invoke(name), { outcome: "rejected", value: `command ${name} not found` });
});

test("login answers the signer's npub, with or without an argument object", async () => {
  await useSigner();
  const bare = await session.invoke("login");
  const empty = await session.invoke("login", {});
  assert.deepEqual(bare, { outcome: "resolved", value: key.npub });
  assert.deepEqual(empty, bare);

  const hex = nostr.nip19.decode(key.npub).data;
  assert.match(hex, /^[0-9a-f]{64}$/);
  assert.equal(await session.run(`return window.nostr.getPublicKey();`), hex);
});

test("sign_event signs the page's event and keeps its fields", async () => {
  await useSigner();
  const pubkey = nostr.nip19.decode(key.npub).data;
  const event = unsignedEvent(pubkey, "hello from the e2e test", [["d", "x"], ["t", "a", "b"]]);
  const answer = await session.invoke("sign_event", { event: JSON.stringify(event) });
  assert.equal(answer.outcome, "resolved", answer.value);
  const signed = JSON.parse(answer.value);
  assert.deepEqual(Object.keys(signed).sort(), ["content", "created_at", "id", "kind", "pubkey", "sig", "tags"]);
  for (const field of ["id", "pubkey", "created_at", "kind", "tags", "content"])
    assert.deepEqual(signed[field], event[field], field);
  assert.match(signed.sig, /^[0-9a-f]{128}$/);
  assert.ok(nostr.verifyEvent(signed), "the signature verifies");

  const viaNostr = await session.run(`return window.nostr.signEvent(args[0]);`, event);
  assert.equal(viaNostr.id, event.id);
  assert.ok(nostr.verifyEvent(viaNostr));
});

test("sign_event replays the signer's member order and refuses members beyond the seven", async () => {
  const secret = nostr.generateSecretKey();
  const signed = nostr.finalizeEvent(
    { kind: 1, created_at: Math.floor(Date.now() / 1000), tags: [], content: "reordered" }, secret);
  const reordered = { sig: signed.sig, content: signed.content, tags: signed.tags, kind: signed.kind,
                      created_at: signed.created_at, pubkey: signed.pubkey, id: signed.id };
  let answer = reordered;
  await usePeer(() => ({ jsonrpc: "2.0", result: answer, id: null }));
  const request = { event: JSON.stringify({ ...reordered, sig: "" }) };

  const replayed = await session.invoke("sign_event", request);
  assert.equal(replayed.outcome, "resolved", replayed.value);
  assert.equal(replayed.value, JSON.stringify(reordered));

  answer = { ...reordered, relay: "wss://extra.example" };
  const extra = await session.invoke("sign_event", request);
  assert.equal(extra.outcome, "rejected");
  assert.match(extra.value, /^sign_event: .*beyond/);
});

test("two sign_event calls at once each get their own event", async () => {
  await useSigner();
  const pubkey = nostr.nip19.decode(key.npub).data;
  const events = [unsignedEvent(pubkey, "first"), unsignedEvent(pubkey, "second")];
  const answers = await session.run(`${INVOKE};
    return Promise.all(args[0].map((e) => invoke("sign_event", { event: JSON.stringify(e) })));`, events);
  answers.forEach((answer, i) => {
    assert.equal(answer.outcome, "resolved", answer.value);
    const signed = JSON.parse(answer.value);
    assert.equal(signed.id, events[i].id);
    assert.equal(signed.content, events[i].content);
    assert.ok(nostr.verifyEvent(signed));
  });
});

test("unreadable arguments are rejected without asking the signer", async () => {
  await usePeer(() => ({ jsonrpc: "2.0", result: null, id: null }));
  const pubkey = nostr.nip19.decode(key.npub).data;
  assert.deepEqual(await session.invoke("sign_event", { event: unsignedEvent(pubkey, "as an object") }), {
    outcome: "rejected",
    value: "invalid args `event` for command `sign_event`: invalid type: object, expected a string",
  });
  const notBolt11 = await session.invoke("pay_invoice", { payInvoiceRequest: { invoice: "lnbc1notaninvoice" } });
  assert.equal(notBolt11.outcome, "rejected");
  assert.match(notBolt11.value, /^invalid args `payInvoiceRequest` for command `pay_invoice`: .+/);
  const missing = await session.invoke("pay_invoice", {});
  assert.match(missing.value, /^invalid args `payInvoiceRequest` for command `pay_invoice`: .+/);
  assert.equal(peer.connections, 0);
});

test("pay_invoice resolves null only when the signer paid", async () => {
  const invoice = await makeInvoice();
  const pay = () => session.invoke("pay_invoice", { payInvoiceRequest: { invoice } });

  await useSigner("--test-wallet");
  assert.deepEqual(await pay(), { outcome: "resolved", value: null });

  await useSigner();  // no wallet: the payment fails
  const failed = await pay();
  assert.equal(failed.outcome, "rejected");
  assert.match(failed.value, /ErrorPaymentFailed/);
  assert.match(failed.value, /no wallet is configured in this signer/);

  await usePeer(() => ({ jsonrpc: "2.0", result: "ErrorMalformedInvoice", id: null }));
  const malformed = await pay();
  assert.equal(malformed.outcome, "rejected");
  assert.match(malformed.value, /ErrorMalformedInvoice/);
  assert.equal(peer.requests[0].method, "payInvoice");
  assert.equal(peer.requests[0].params.invoice, invoice);
});

test("signer failures reject with the failure's name", async () => {
  await usePeer(() => ({ jsonrpc: "2.0", error: { code: 1, message: "Rejected" }, id: null }));
  const refused = await session.invoke("login");
  assert.equal(refused.outcome, "rejected");
  assert.match(refused.value, /Rejected/);

  await peer.stop();
  peer = undefined;
  assert.deepEqual(await session.invoke("login"),
                   { outcome: "rejected", value: "login: UdsClientError(ServerNotRunning)" });
});

test("a reload while a command waits drops that answer and disturbs nothing", async () => {
  let release;
  const held = new Promise((resolve) => (release = resolve));
  const pubkeyResult = (k) => ({ jsonrpc: "2.0", result: nostr.nip19.decode(k).data, id: null });
  let first = true;
  await usePeer(async () => {
    if (first) {
      first = false;
      await held;
    }
    return pubkeyResult(key.npub);
  });

  const ids = await session.run(`${INVOKE};
    return new Promise((resolve) => { window.__pending = invoke("login", {}, (ok, err) => resolve({ ok, err })); });`);
  while (peer.connections === 0) await new Promise((r) => setTimeout(r, 20));
  await session.refresh();
  await session.run(`
    window.__warnings = [];
    const warn = console.warn.bind(console);
    console.warn = (...a) => { window.__warnings.push(a.join(" ")); warn(...a); };
    window.__marker = "after reload";`);
  release();
  const warning = await session.run(`
    while (!window.__warnings.some((w) => w.includes("_" + args[0]))) await new Promise((r) => setTimeout(r, 20));
    return window.__warnings.find((w) => w.includes("_" + args[0]));`, ids.ok);
  assert.match(warning, /dropped/);

  const state = await session.run(`return { marker: window.__marker, pending: window.__pending === undefined,
    replies: Object.getOwnPropertyNames(window).filter((n) => /^_\\d+$/.test(n)).length };`);
  assert.deepEqual(state, { marker: "after reload", pending: true, replies: 0 });
  assert.deepEqual(await session.invoke("login"), { outcome: "resolved", value: key.npub });
});

test("outside links open in the system's handler only from a new-window link that passes the pattern", async () => {
  const links = [
    ["plain", "https://example.org/same-window", ""],
    ["refused", "ftp://example.org/file", "_blank"],
    ["no-word", "https://-example.org/x", "_blank"],
    ["mail", "mailto:alice@example.org", "_blank"],
    ["web", "https://example.org/bounty?x=1", "_blank"],
  ];
  await session.run(`for (const [id, href, target] of args[0]) {
      const a = document.createElement("a");
      Object.assign(a, { id, href, target, textContent: id });
      a.style.cssText = "display:block;position:relative;z-index:99999";
      document.body.prepend(a);
    }
    return true;`, links);
  for (const [id] of links) await session.click(`#${id}`);
  const expected = ["https://example.org/bounty?x=1", "mailto:alice@example.org"];
  let opened = [];
  while (!expected.every((u) => opened.includes(u))) {
    await new Promise((r) => setTimeout(r, 50));
    opened = fs.readFileSync(openedLog, "utf8").split("\n").filter(Boolean);
  }
  assert.deepEqual(opened.sort(), expected);
  assert.equal(await session.run(`return location.href;`), "bantrel://app/");
  await session.refresh();
});

test("local storage survives a restart", async () => {
  const value = crypto.randomUUID();
  await session.run(`localStorage.setItem("bantrel-e2e", args[0]); return true;`, value);
  await session.close();
  session = await Session.open(driver, program);
  assert.equal(await session.run(`return localStorage.getItem("bantrel-e2e");`), value);
});
