// What the desktop end-to-end tests run against: Xvfb, WebKitWebDriver
// driving the program's automation build, our signer (or a scripted peer) on a
// socket of this run's own, the web client's relay and test peers, and a few
// Nostr/BOLT11 helpers from the web client's packages. setUpDesktop starts
// and ends what a test file asks for, so that the file holds only its tests.
import { after, before } from "node:test";
import { spawn, spawnSync, execFile } from "node:child_process";
import { createRequire } from "node:module";
import { once } from "node:events";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { pathToFileURL } from "node:url";

export function requiredEnv(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run through ctest)`);
  return value;
}

const webRequire = createRequire(path.join(requiredEnv("BANTREL_WEB_DIR"), "package.json"));
// Packages resolve to their CommonJS build from here; use its exports object.
export async function importWeb(name) {
  const module = await import(pathToFileURL(webRequire.resolve(name)).href);
  const keys = Object.keys(module);
  return keys.length === 1 && keys[0] === "default" ? module.default : module;
}

// A module of the web client's folder (its relay, test peers, fixtures).
export function fromWeb(file) {
  return import(pathToFileURL(path.join(requiredEnv("BANTREL_WEB_DIR"), file)).href);
}

export function tempDir(label) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `bantrel-desktop-${label}-`));
}

// The signer socket of this run: the automation build reads it from
// BANTREL_SIGNER_SOCKET, so runs on one machine never meet. Its folder goes
// when the test file's process ends, also in files that never start a signer.
const socketDir = tempDir("signer");
export const SOCKET_PATH = path.join(socketDir, "signer.sock");
process.on("exit", () => fs.rmSync(socketDir, { recursive: true, force: true }));

// Everything started here is ended, by its own id, even when the test
// process ends abruptly.
const started = new Set();
process.on("exit", () => {
  for (const child of started) if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
});
function track(child) {
  started.add(child);
  child.on("exit", () => started.delete(child));
  return child;
}

class Child {
  constructor(command, args, options = {}) {
    this.output = "";
    this.process = track(spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options }));
    for (const stream of [this.process.stdout, this.process.stderr])
      stream?.on("data", (chunk) => (this.output += chunk));
    this.exited = once(this.process, "exit");
  }
  async stop() {
    if (this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill("SIGTERM");
      await this.exited;
    }
  }
}

export async function startXvfb() {
  const xvfb = track(spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  }));
  let text = "";
  for await (const chunk of xvfb.stdio[3]) {
    text += chunk;
    if (text.includes("\n")) break;
  }
  const display = `:${text.trim()}`;
  return {
    display,
    async stop() {
      xvfb.kill("SIGTERM");
      if (xvfb.exitCode === null) await once(xvfb, "exit");
    },
  };
}

async function waitFor(check, what) {
  for (let i = 0; i < 400; i++) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`gave up waiting for ${what}`);
}

function canConnect(socketPath) {
  return new Promise((resolve) => {
    const s = net.connect(socketPath);
    s.on("connect", () => (s.destroy(), resolve(true)));
    s.on("error", () => resolve(false));
  });
}

// ---------------------------------------------------------------- the signer

export async function generateKey(signerBinary, dir) {
  const keyFile = path.join(dir, "key");
  const { stdout } = await promisify(execFile)(signerBinary, ["--generate", "--key-file", keyFile]);
  const npub = stdout.match(/npub1[02-9ac-hj-np-z]+/)?.[0];
  if (!npub) throw new Error(`no npub in: ${stdout}`);
  return { keyFile, npub };
}

export async function startSigner(signerBinary, keyFile, extraArgs = []) {
  if (await canConnect(SOCKET_PATH)) throw new Error(`something already listens on ${SOCKET_PATH}`);
  const signer = new Child(signerBinary, ["--socket", SOCKET_PATH, "--key-file", keyFile, ...extraArgs]);
  await waitFor(async () => {
    if (signer.process.exitCode !== null) throw new Error(`signer ended: ${signer.output}`);
    return canConnect(SOCKET_PATH);
  }, "the signer's socket");
  return signer;
}

// Stores a Nostr Wallet Connect URI beside the key, handed over on standard
// input as a user does. The signer then asks the wallet its budget, perhaps
// through a relay of this process: so this process is not blocked meanwhile.
export async function connectWallet(signerBinary, keyFile, uri) {
  const child = spawn(signerBinary, ["--connect-wallet", "--key-file", keyFile], { stdio: ["pipe", "pipe", "pipe"] });
  let output = "";
  child.stdout.on("data", (d) => (output += d));
  child.stderr.on("data", (d) => (output += d));
  const status = await new Promise((resolve, reject) => {
    child.on("error", reject);
    child.on("close", resolve);
    child.stdin.end(uri);
  });
  if (status !== 0) throw new Error(`--connect-wallet failed: ${output}`);
  return output;
}

// A scripted signer: answers each request with `answer(requestText)` (a JSON
// value or a promise of one) and counts connections.
export async function startScriptedPeer(answer) {
  if (await canConnect(SOCKET_PATH)) throw new Error(`something already listens on ${SOCKET_PATH}`);
  fs.rmSync(SOCKET_PATH, { force: true });
  const peer = { connections: 0, requests: [] };
  const server = net.createServer({ allowHalfOpen: true }, (socket) => {
    peer.connections++;
    let text = "";
    socket.on("data", (chunk) => (text += chunk));
    socket.on("end", async () => {
      peer.requests.push(JSON.parse(text));
      const value = await answer(JSON.parse(text));
      socket.end(JSON.stringify(value));
    });
    socket.on("error", () => {});
  });
  server.listen(SOCKET_PATH);
  await once(server, "listening");
  peer.stop = async () => {
    server.close();
    fs.rmSync(SOCKET_PATH, { force: true });
  };
  return peer;
}

// ---------------------------------------------------------------- WebDriver

// The environment of the program under test: this run's display, signer
// socket and XDG folders under `home` (site data, default link handler).
export function programEnv(display, home) {
  return {
    ...process.env,
    DISPLAY: display,
    XDG_DATA_HOME: path.join(home, "data"),
    XDG_CACHE_HOME: path.join(home, "cache"),
    XDG_CONFIG_HOME: path.join(home, "config"),
    XDG_STATE_HOME: path.join(home, "state"),
    BANTREL_SIGNER_SOCKET: SOCKET_PATH,
  };
}

export async function startDriver(env) {
  const probe = net.createServer().listen(0, "127.0.0.1");
  await once(probe, "listening");
  const port = probe.address().port;
  probe.close();
  const driver = new Child("WebKitWebDriver", [`--port=${port}`], { env });
  const base = `http://127.0.0.1:${port}`;
  await waitFor(async () => {
    try {
      return (await fetch(`${base}/status`)).ok;
    } catch {
      return false;
    }
  }, "WebKitWebDriver");
  driver.base = base;
  return driver;
}

async function command(base, method, url, body) {
  const response = await fetch(`${base}${url}`, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const data = await response.json();
  if (!response.ok) throw new Error(`${method} ${url}: ${JSON.stringify(data.value)}`);
  return data.value;
}

// One run of the program, attached to by WebDriver.
export class Session {
  static async open(driver, binary) {
    const value = await command(driver.base, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: [] } } },
    });
    const session = new Session(driver.base, value.sessionId);
    await session.run(`
      while (document.readyState !== "complete") await new Promise((r) => setTimeout(r, 20));
      return true;`);
    return session;
  }

  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  // Runs an async function body in the page; its value (or thrown text)
  // comes back as {ok, value} / {ok: false, error}.
  async run(body, ...args) {
    const script = `
      const done = arguments[arguments.length - 1];
      const args = Array.from(arguments).slice(0, -1);
      (async (...args) => { ${body} })(...args).then(
        (value) => done({ ok: true, value }),
        (error) => done({ ok: false, error: typeof error === "string" ? error : String(error) }));`;
    const result = await command(this.base, "POST", `/session/${this.id}/execute/async`, { script, args });
    if (!result.ok) throw new Error(result.error);
    return result.value;
  }

  // Invokes a bridge command the way the page's invokeCommand does, and
  // returns {resolved, value} or {rejected, value}.
  async invoke(cmd, args) {
    return this.run(`${INVOKE}; return invoke(args[0], args[1]);`, cmd, args);
  }

  // The WebDriver reference of the first element found by a locator strategy.
  async find(using, value) {
    const found = await command(this.base, "POST", `/session/${this.id}/element`, { using, value });
    return Object.values(found)[0];
  }

  // The WebDriver reference of the first element matching `css`.
  element(css) {
    return this.find("css selector", css);
  }

  // A real click (a user gesture) on the element matching `css`.
  click(css) {
    return this.clickFound("css selector", css);
  }

  // A real click on the first button whose text, white space trimmed, is `text`.
  clickButton(text) {
    return this.clickFound("xpath", `//button[normalize-space(.)=${JSON.stringify(text)}]`);
  }

  // Lists redraw as relays answer, so an element may be missing for a moment
  // or replaced between finding and clicking it: try again for a few seconds.
  async clickFound(using, value) {
    for (let attempt = 0; ; attempt++) {
      try {
        const element = await this.find(using, value);
        return await command(this.base, "POST", `/session/${this.id}/element/${element}/click`, {});
      } catch (error) {
        if (attempt >= 100 || !/no such element|stale element reference/.test(error.message)) throw error;
        await new Promise((r) => setTimeout(r, 50));
      }
    }
  }

  // Real key presses into the element matching `css` (typed after its current text).
  async type(css, text) {
    return command(this.base, "POST", `/session/${this.id}/element/${await this.element(css)}/value`, { text });
  }

  // Empties the input or text area matching `css`.
  async clear(css) {
    return command(this.base, "POST", `/session/${this.id}/element/${await this.element(css)}/clear`, {});
  }

  // Waits in the page until the async function body yields a truthy value, and returns it.
  async waitFor(body, what, ...args) {
    for (let i = 0; i < 400; i++) {
      const value = await this.run(body, ...args);
      if (value) return value;
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error(`gave up waiting for ${what}`);
  }

  refresh() {
    return command(this.base, "POST", `/session/${this.id}/refresh`, {});
  }

  // Resizes the window as its user would.
  setWindowSize(width, height) {
    return command(this.base, "POST", `/session/${this.id}/window/rect`, { width, height });
  }

  close() {
    return command(this.base, "DELETE", `/session/${this.id}`);
  }
}

// Page checks for Session.waitFor.
export const PAGE_DRAWN = `return (document.getElementById("root")?.childElementCount ?? 0) > 0;`;
export const buttonNamed = (text) =>
  `return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === ${JSON.stringify(text)}) !== undefined;`;

// Points the page's read and publish relays at `relayUrl` (they are read when
// the page starts, so it is reloaded).
export async function useRelay(session, relayUrl) {
  await session.run(`
    localStorage.setItem("bantrel-relay-storage",
      JSON.stringify({ state: { subscribeRelays: [args[0]], publishRelays: [args[0]] }, version: 0 }));
    return true;`, relayUrl);
  await session.refresh();
  await session.waitFor(PAGE_DRAWN, "the page");
}

// Points the page at `relayUrl`, then signs in through the signer.
export async function signInWithRelay(session, relayUrl) {
  await useRelay(session, relayUrl);
  await session.click('a[href="/signin"]');
  await session.waitFor(buttonNamed("Nostr Extension"), "the sign-in page");
  await session.click("button");
  await session.waitFor(`return document.querySelector('a[href="/create"]') !== null;`, "the header's 'Bounty'");
}

// Opens the create form from the header and fills it with real key presses,
// leaving it unsubmitted. `topic` is picked in the topic combobox.
export async function fillBountyForm(session, { title, description, topic, reward }) {
  await session.click('a[href="/create"]');
  await session.waitFor(`return document.getElementById("title") !== null;`, "the form");
  await session.type("#title", title);
  await session.type("#description", description);
  await session.click("#tag");
  // U+E007 is Enter in WebDriver's key codes.
  await session.type('input[placeholder="search tags..."]', `${topic}\uE007`);
  await session.clear("#reward");
  await session.type("#reward", reward);
}

// Page-side helper mirroring the bridge's invokeCommand: two fresh reply ids,
// whichever answers first removes both.
export const INVOKE = `
  const invoke = (cmd, args, onIds) => new Promise((resolve) => {
    const draw = () => crypto.getRandomValues(new Uint32Array(1))[0];
    const ok = draw(), err = draw();
    const settle = (outcome) => (value) => {
      delete window["_" + ok];
      delete window["_" + err];
      resolve({ outcome, value });
    };
    Object.defineProperty(window, "_" + ok, { value: settle("resolved"), configurable: true });
    Object.defineProperty(window, "_" + err, { value: settle("rejected"), configurable: true });
    if (onIds) onIds(ok, err);
    window.__BANTREL_INVOKE__(args === undefined ? { cmd, callback: ok, error: err }
                                                 : { cmd, callback: ok, error: err, ...args });
  })`;

// ---------------------------------------------------------------- set-up and tear-down

// What one test file's tests run against, started before them and ended
// after them, the last started first. Always Xvfb, WebKitWebDriver and one
// session of the automation build whose page has drawn (`session`); the
// program's XDG folders are under `home`, its environment is `env`. On request:
//   relay: a real relay on 127.0.0.1, the browser tests' (`relay`);
//   lightning: { users: [name...] }: the Lightning test service over HTTPS
//     with these users (`lightning`), reached through its CONNECT proxy,
//     which, with its throw-away certificate, only the automation build is
//     told about;
//   wallet: the NIP-47 wallet test service on the relay (`wallet`), paying by
//     settling at the Lightning service, connected beside our signer's key;
//   signer: our signer on this run's socket with a key of its own (`key`:
//     { keyFile, npub }); useSigner, usePeer and useNoSigner change what
//     answers there;
//   links: a recording default handler of outside links (`openedLog`).
export function setUpDesktop(options = {}) {
  const desktop = new Desktop(options);
  before(() => desktop.start());
  after(() => desktop.stop());
  return desktop;
}

class Desktop {
  #stops = [];

  constructor(options) {
    this.options = options;
    this.program = requiredEnv("BANTREL_DESKTOP_AUTOMATION");
    this.home = tempDir("home");
    this.#onStop(() => fs.rmSync(this.home, { recursive: true, force: true }));
  }

  #onStop(stop) {
    this.#stops.push(stop);
  }

  async start() {
    const { relay, lightning, wallet, signer, links } = this.options;
    if (relay || wallet) {
      const { startRelay } = await fromWeb("tests/browser/harness/relay.mjs");
      this.relay = await startRelay();
      this.#onStop(() => this.relay.close());
    }
    if (lightning || wallet) {
      const { startLightningPeer } = await fromWeb("tests/peers/lightning/start.mjs");
      this.lightning = await startLightningPeer({ https: true });
      this.#onStop(() => this.lightning.close());
      for (const user of lightning?.users ?? []) this.lightning.service.addUser(user);
    }
    if (wallet) {
      const { WalletService } = await fromWeb("tests/peers/wallet/service.mjs");
      // Paying settles at the Lightning service, which then publishes the receipt.
      const settle = (invoice) => this.lightning.service.settle(invoice).preimage;
      this.wallet = await new WalletService({ relayUrl: this.relay.url, settle }).start();
      this.#onStop(() => this.wallet.close());
    }
    this.xvfb = await startXvfb();
    this.#onStop(() => this.xvfb.stop());
    if (signer || wallet) {
      this.signerBinary = requiredEnv("BANTREL_SIGNER");
      const keyDir = tempDir("key");
      this.#onStop(() => fs.rmSync(keyDir, { recursive: true, force: true }));
      this.key = await generateKey(this.signerBinary, keyDir);
      if (wallet) await connectWallet(this.signerBinary, this.key.keyFile, this.wallet.connectionUri());
      this.#onStop(() => this.useNoSigner());
      await this.useSigner();
    }
    if (links) this.openedLog = recordDefaultHandler(path.join(this.home, "data"), path.join(this.home, "config"));
    this.env = programEnv(this.xvfb.display, this.home);
    if (this.lightning) {
      Object.assign(this.env, {
        BANTREL_AUTOMATION_PROXY: this.lightning.proxy.url,
        BANTREL_AUTOMATION_TLS_CERT: this.lightning.certificates.certPath,
        BANTREL_AUTOMATION_TLS_HOST: this.lightning.service.domain,
      });
    }
    this.driver = await startDriver(this.env);
    this.#onStop(() => this.driver.stop());
    this.#onStop(() => this.session?.close().catch(() => {}));
    await this.openSession();
  }

  // Ends everything started, last started first; every part is ended even
  // when one fails to, and the first failure is thrown then.
  async stop() {
    let failure;
    for (const stop of this.#stops.reverse()) {
      try {
        await stop();
      } catch (error) {
        failure ??= error;
      }
    }
    this.#stops = [];
    if (failure) throw failure;
  }

  // A new run of the program in the one session (the last one closed), its
  // page drawn.
  async openSession() {
    this.session = await Session.open(this.driver, this.program);
    await this.session.waitFor(PAGE_DRAWN, "the page");
    return this.session;
  }

  // Exactly one signer-side peer at a time on the socket: our signer (with
  // these extra arguments), a scripted one, or none.
  async useNoSigner() {
    await this.peer?.stop();
    await this.signer?.stop();
    this.peer = this.signer = undefined;
  }
  async useSigner(...args) {
    await this.useNoSigner();
    this.signer = await startSigner(this.signerBinary, this.key.keyFile, args);
  }
  async usePeer(answer) {
    await this.useNoSigner();
    this.peer = await startScriptedPeer(answer);
  }

  // Runs `use(program)` with a second run of the program, driven over its
  // standard streams (ProbedProgram) with XDG folders of its own, and ends it.
  async withProbedProgram(use) {
    const probeHome = tempDir("probe-home");
    const env = { ...this.env, ...programEnv(this.xvfb.display, probeHome) };
    const program = await ProbedProgram.start(this.program, env);
    try {
      return await use(program);
    } finally {
      await program.stop();
      fs.rmSync(probeHome, { recursive: true, force: true });
    }
  }
}

// ---------------------------------------------------------------- outside links

// Makes a recording program the default handler of https and mailto links
// for processes that use these XDG folders; returns the file it writes to.
export function recordDefaultHandler(dataHome, configHome) {
  const log = path.join(dataHome, "opened.log");
  fs.mkdirSync(path.join(dataHome, "applications"), { recursive: true });
  fs.mkdirSync(configHome, { recursive: true });
  const recorder = path.join(dataHome, "record-open.sh");
  // Beside each address, GDK_GL as the handler got it (the program's own
  // setting must not reach the user's programs), in "<log>.env".
  fs.writeFileSync(recorder, `#!/bin/sh\necho "$1" >> '${log}'\necho "GDK_GL=\${GDK_GL-unset}" >> '${log}.env'\n`,
                   { mode: 0o755 });
  fs.writeFileSync(path.join(dataHome, "applications", "bantrel-e2e-opener.desktop"),
    `[Desktop Entry]\nType=Application\nName=e2e opener\nExec=${recorder} %u\nNoDisplay=true\n` +
    `MimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;\n`);
  fs.writeFileSync(path.join(configHome, "mimeapps.list"),
    "[Default Applications]\n" +
    ["https", "http", "mailto"].map((s) => `x-scheme-handler/${s}=bantrel-e2e-opener.desktop\n`).join(""));
  fs.writeFileSync(log, "");
  return log;
}

// ---------------------------------------------------------------- windows

// Viewable top-level windows titled `title`, with their sizes.
export async function viewableWindows(display, title) {
  const run = promisify(execFile);
  // The tree listing itself fails when a window vanishes while it is walked
  // (BadWindow): list again.
  const tree = async (attempt = 0) => {
    try {
      return await run("xwininfo", ["-display", display, "-root", "-tree"]);
    } catch (error) {
      if (attempt >= 10 || !/Bad (Window|Drawable)/.test(error.message)) throw error;
      await new Promise((r) => setTimeout(r, 50));
      return tree(attempt + 1);
    }
  };
  const { stdout } = await tree();
  const windows = [];
  for (const line of stdout.split("\n")) {
    const m = line.match(/^\s*(0x[0-9a-f]+) "([^"]*)".*?\s(\d+)x(\d+)\+/);
    if (!m || m[2] !== title) continue;
    // A window may be gone by the time it is asked about: it is not viewable.
    const info = (await run("xwininfo", ["-display", display, "-id", m[1]]).catch(() => ({ stdout: "" }))).stdout;
    if (info.includes("Map State: IsViewable"))
      windows.push({ id: m[1], width: Number(m[3]), height: Number(m[4]) });
  }
  return windows;
}

// Real input from the X server's test extension, as from a keyboard and mouse
// (WebDriver's input goes to the page directly, past the window): the pointer
// is put over the window `id` and the window given the focus, then `steps`
// run in order, each xdotool's: ["key", "alt+Left"], ["click", "8"], ...
export async function xInput(display, id, ...steps) {
  const run = promisify(execFile);
  const env = { ...process.env, DISPLAY: display };
  await run("xdotool", ["mousemove", "--window", id, "200", "200", "windowfocus", "--sync", id], { env });
  for (const step of steps) await run("xdotool", step, { env });
}

// ---------------------------------------------------------------- the probe

// The automation build driven over its standard streams
// (BANTREL_DESKTOP_PROBE, see page_probe.hpp), for the tests that end the
// page's web process: WebDriver drops its session together with the page.
export class ProbedProgram {
  static async start(binary, env) {
    const program = new ProbedProgram(binary, env);
    await program.waitFor((line) => line.startsWith("load-finished "), 0, "the first page");
    return program;
  }

  constructor(binary, env) {
    this.lines = [];
    this.child = new Child(binary, [], { env: { ...env, BANTREL_DESKTOP_PROBE: "1" }, stdio: ["pipe", "pipe", "pipe"] });
    let rest = "";
    this.child.process.stdout.on("data", (chunk) => {
      rest += chunk;
      const lines = rest.split("\n");
      rest = lines.pop();
      for (const line of lines) if (line.startsWith("probe: ")) this.lines.push(line.slice(7));
    });
  }

  get pid() {
    return this.child.process.pid;
  }

  // The first line from index `from` on that matches; its index and text.
  async waitFor(match, from, what) {
    const test = typeof match === "function" ? match : (line) => line === match;
    await waitFor(() => {
      if (this.child.process.exitCode !== null) throw new Error(`the program ended: ${this.child.output}`);
      return this.lines.slice(from).some(test);
    }, what ?? String(match));
    const index = this.lines.findIndex((line, i) => i >= from && test(line));
    return { index, line: this.lines[index] };
  }

  // Runs an async function body (one line) in the page; its value.
  async run(body) {
    const from = this.lines.length;
    this.child.process.stdin.write(body.replace(/\n/g, " ") + "\n");
    const { line } = await this.waitFor((l) => l.startsWith("result ") || l.startsWith("error "), from, "a result");
    if (line.startsWith("error ")) throw new Error(line.slice(6));
    return JSON.parse(line.slice(7));
  }

  stop() {
    return this.child.stop();
  }
}

// ---------------------------------------------------------------- processes

// The WebKit web processes below `rootPid` (the program runs below the
// WebDriver that started it).
export async function webProcessesBelow(rootPid) {
  const { stdout } = await promisify(execFile)("ps", ["-e", "-o", "pid=,ppid=,comm="]);
  const rows = stdout.trim().split("\n").map((line) => {
    const [pid, ppid, comm] = line.trim().split(/\s+/);
    return { pid: Number(pid), ppid: Number(ppid), comm };
  });
  const below = new Set([rootPid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const row of rows) if (below.has(row.ppid) && !below.has(row.pid)) (below.add(row.pid), (grew = true));
  }
  return rows.filter((row) => below.has(row.pid) && row.comm.startsWith("WebKitWebProces")).map((row) => row.pid);
}

// ---------------------------------------------------------------- BOLT11

// A fresh, correctly signed BOLT11 invoice (mainnet, 1000 sat), so that the
// checks of the invoice reader pass.
export async function makeInvoice(description = "bantrel e2e") {
  const { secp256k1 } = await importWeb("@noble/curves/secp256k1.js");
  const { bech32 } = await importWeb("@scure/base");
  const { randomBytes } = await import("node:crypto");
  const CHARSET = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
  const toWords = (bytes) => bech32.toWords(bytes);
  const intWords = (value, count) => {
    const words = [];
    for (let i = count - 1; i >= 0; i--) words.push(Math.floor(value / 32 ** i) % 32);
    return words;
  };
  const field = (letter, words) => [CHARSET.indexOf(letter), ...intWords(words.length, 2), ...words];

  const hrp = "lnbc10u";
  const data = [
    ...intWords(Math.floor(Date.now() / 1000), 7),
    ...field("p", toWords(randomBytes(32))),
    ...field("s", toWords(randomBytes(32))),
    ...field("d", toWords(Buffer.from(description))),
    ...field("9", [16, 8, 0]),  // var_onion_optin and payment_secret required
  ];
  const bits = data.map((w) => w.toString(2).padStart(5, "0")).join("");
  const dataBytes = Buffer.alloc(Math.ceil(bits.length / 8));
  for (let i = 0; i < bits.length; i++) if (bits[i] === "1") dataBytes[i >> 3] |= 0x80 >> (i & 7);
  const message = Buffer.concat([Buffer.from(hrp), dataBytes]);
  const secret = secp256k1.utils.randomSecretKey();
  const recovered = secp256k1.sign(message, secret, { prehash: true, format: "recovered" });
  // noble puts the recovery id first; BOLT11 wants it after r and s.
  const signature = Buffer.concat([Buffer.from(recovered.slice(1)), Buffer.from([recovered[0]])]);
  return bech32.encode(hrp, [...data, ...toWords(signature)], false);
}
