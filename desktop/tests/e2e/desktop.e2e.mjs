// The real program (its automation build) under Xvfb, driven through
// WebKitWebDriver, against our signer on a socket of this run's own: the
// window and the wiring from page to signer. What each command answers for
// each signer answer is tested against a scripted signer in
// tests/unit/commands_test.cpp.
import { before, test } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { importWeb, makeInvoice, requiredEnv, setUpDesktop, viewableWindows, webProcessesBelow, INVOKE, PAGE_DRAWN, buttonNamed } from "./harness.mjs";

const desktop = setUpDesktop({ signer: true, links: true });

let nostr;
before(async () => {
  nostr = await importWeb("nostr-tools");
});

function unsignedEvent(pubkey, content, tags = [["t", "e2e"]]) {
  const event = { kind: 1, created_at: Math.floor(Date.now() / 1000), tags, content, pubkey };
  return { id: nostr.getEventHash(event), ...event, sig: "" };
}

test("one window 'Bantrel Desktop' of 800 x 600 shows the embedded start page", async () => {
  const { session, xvfb } = desktop;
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

test("the page's Content Security Policy holds in the window: text is not run as code, injected script does not run", async () => {
  const { session, key } = desktop;
  // Tried from a task of the page's own (a timer), as a rendering fault's
  // script would be; WebDriver's own script is the browser's tooling.
  const outcome = await session.run(`
    const policy = document.querySelector('head > meta[http-equiv="Content-Security-Policy"]')?.content ?? "";
    const seen = [];
    const record = (event) => seen.push(event.effectiveDirective);
    document.addEventListener("securitypolicyviolation", record, true);
    const tried = await new Promise((resolve) => setTimeout(() => {
      let evaluation;
      try {
        evaluation = String(eval("1 + 1"));
      } catch (error) {
        evaluation = error.name;
      }
      const script = document.createElement("script");
      script.textContent = "window.__injected = 'script'";
      document.body.append(script);
      const holder = document.createElement("div");
      holder.innerHTML = '<img src="/no-such-image.png" onerror="window.__injected = \\'handler\\'">';
      document.body.append(holder);
      resolve(evaluation);
    }));
    for (let i = 0; i < 100 && seen.length < 3; i++) await new Promise((r) => setTimeout(r, 20));
    document.removeEventListener("securitypolicyviolation", record, true);
    return { policy, evaluation: tried, injected: window.__injected ?? null, seen: seen.sort() };`);
  assert.match(outcome.policy, /(^|; )script-src 'self';/);
  assert.equal(outcome.evaluation, "EvalError");
  assert.equal(outcome.injected, null, "an injected script ran");
  assert.deepEqual(outcome.seen, ["script-src", "script-src-attr", "script-src-elem"]);
  // The page goes on working: it still draws and asks the signer.
  assert.deepEqual(await session.invoke("login"), { outcome: "resolved", value: key.npub });
});

test("unknown and case-different command names are rejected", async () => {
  const { session } = desktop;
  for (const name of ["Login", "sign_Event", "nope"])
    assert.deepEqual(await session.invoke(name), { outcome: "rejected", value: `command ${name} not found` });
});

test("an invocation without reply ids is ignored with one warning, and the next one is answered", async () => {
  const { session } = desktop;
  const warnings = await session.run(`
    const seen = [];
    const warn = console.warn;
    console.warn = (...a) => seen.push(a.join(" "));
    try {
      window.__BANTREL_INVOKE__({ cmd: "login", callback: "x" });
      for (let i = 0; i < 100 && seen.length === 0; i++) await new Promise((r) => setTimeout(r, 20));
      await new Promise((r) => setTimeout(r, 200));  // room for a second warning, were there one
    } finally {
      console.warn = warn;
    }
    return seen;`);
  assert.equal(warnings.length, 1, warnings.join("\n"));
  assert.match(warnings[0], /an invocation without reply ids was ignored/);
  assert.deepEqual(await session.invoke("nope"), { outcome: "rejected", value: "command nope not found" });
});

test("login answers the signer's npub, with or without an argument object", async () => {
  const { session, key } = desktop;
  await desktop.useSigner();
  const bare = await session.invoke("login");
  const empty = await session.invoke("login", {});
  assert.deepEqual(bare, { outcome: "resolved", value: key.npub });
  assert.deepEqual(empty, bare);

  const hex = nostr.nip19.decode(key.npub).data;
  assert.match(hex, /^[0-9a-f]{64}$/);
  assert.equal(await session.run(`return window.nostr.getPublicKey();`), hex);
});

test("sign_event signs the page's event and keeps its fields", async () => {
  const { session, key } = desktop;
  await desktop.useSigner();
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

test("two sign_event calls at once each get their own event", async () => {
  const { session, key } = desktop;
  await desktop.useSigner();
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

test("pay_invoice resolves null when the signer paid", async () => {
  const { session } = desktop;
  const invoice = await makeInvoice();
  await desktop.useSigner("--test-wallet");
  assert.deepEqual(await session.invoke("pay_invoice", { payInvoiceRequest: { invoice } }),
                   { outcome: "resolved", value: null });
});

test("a signer failure reaches the page as a rejection with the failure's name", async () => {
  const { session } = desktop;
  await desktop.useNoSigner();
  assert.deepEqual(await session.invoke("login"),
                   { outcome: "rejected", value: "login: UdsClientError(ServerNotRunning)" });
});

test("with no signer listening, the sign-in screen says what the signer is and how to start one", async () => {
  const { session, key } = desktop;
  await desktop.useNoSigner();
  await session.click('a[href="/signin"]');
  await session.waitFor(buttonNamed("Nostr Extension"), "the sign-in page");
  await session.clickButton("Nostr Extension");
  const help = await session.waitFor(`
    const help = document.querySelector('section[aria-labelledby="no-signer-title"]');
    return help && { title: help.querySelector("h2").textContent, commands: [...help.querySelectorAll("code")].map((c) => c.textContent) };`,
    "the signer's start-up help");
  assert.deepEqual(help, {
    title: "Signer not running",
    commands: ["bantrel-signer --import", "bantrel-signer --generate", "systemctl --user start bantrel-signer", "bantrel-signer"],
  });

  // Once the signer runs, the same button signs in.
  await desktop.useSigner();
  await session.clickButton("Nostr Extension");
  const stored = await session.waitFor(
    `return location.pathname === "/" && localStorage.getItem("pubkey-storage");`, "the signed-in home screen");
  assert.equal(JSON.parse(stored).state.pubkey, nostr.nip19.decode(key.npub).data);
  await session.run(`localStorage.removeItem("pubkey-storage"); return true;`);
  await session.refresh();
  await session.waitFor(PAGE_DRAWN, "the page");
});

test("a reload while a command waits drops that answer and disturbs nothing", async () => {
  const { session, key } = desktop;
  let release;
  const held = new Promise((resolve) => (release = resolve));
  const pubkeyResult = (k) => ({ jsonrpc: "2.0", result: nostr.nip19.decode(k).data, id: null });
  let first = true;
  await desktop.usePeer(async () => {
    if (first) {
      first = false;
      await held;
    }
    return pubkeyResult(key.npub);
  });

  const ids = await session.run(`${INVOKE};
    return new Promise((resolve) => { window.__pending = invoke("login", {}, (ok, err) => resolve({ ok, err })); });`);
  while (desktop.peer.connections === 0) await new Promise((r) => setTimeout(r, 20));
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
  const { session, openedLog } = desktop;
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
  assert.deepEqual(fs.readFileSync(`${openedLog}.env`, "utf8").split("\n").filter(Boolean),
                   ["GDK_GL=unset", "GDK_GL=unset"]);
  assert.equal(await session.run(`return location.href;`), "bantrel://app/");
  await session.refresh();
});

// The program's own /proc environ is the one it was started with, so its web
// process (started by it) is where the setting shows. The window's process
// draws with no GL of its own there, so the test also reads the window's
// pixels: the page must show in it, not only in the page's own view of itself.
test("where GL could only be software, GTK's GL is off, the web process keeps EGL, and the window shows the page", async () => {
  const { xvfb } = desktop;
  const software = !fs.existsSync("/dev/dri") || !fs.readdirSync("/dev/dri").some((n) => n.startsWith("renderD"));
  // The program changes the GL set-up only on the WebKitGTK it was seen to work with.
  const { stdout: webkit } = await promisify(execFile)("pkg-config", ["--modversion", "webkit2gtk-4.1"]);
  const changed = software && webkit.trim().startsWith("2.50.");
  await desktop.withProbedProgram(async (program) => {
    assert.ok(await applicationDrawn(program));
    const pids = await webProcessesBelow(program.pid);
    assert.equal(pids.length, 1);
    for (const pid of pids) {
      const environ = fs.readFileSync(`/proc/${pid}/environ`, "latin1").split("\0");
      assert.equal(environ.includes("GDK_GL=disable"), changed, `process ${pid}`);
      assert.ok(!environ.some((v) => v.startsWith("__EGL_VENDOR_LIBRARY_FILENAMES=")), "EGL is given back");
    }
    // An empty window is one colour (its background); text, borders and
    // anti-aliasing give a drawn page many. Drawing may trail the DOM a little.
    const run = promisify(execFile), env = { ...process.env, DISPLAY: xvfb.display };
    let window;
    for (const candidate of await viewableWindows(xvfb.display, "Bantrel Desktop")) {
      const { stdout } = await run("xprop", ["-id", candidate.id, "_NET_WM_PID"], { env });
      if (stdout.trim().endsWith(` ${program.pid}`)) window = candidate;
    }
    assert.ok(window, "the program's window is shown");
    let colours = 0;
    for (let i = 0; i < 100 && colours < 20; i++) {
      if (i) await new Promise((r) => setTimeout(r, 100));
      colours = Number((await run(requiredEnv("BANTREL_WINDOW_COLOURS"), [window.id], { env })).stdout);
    }
    assert.ok(colours >= 20, `the window shows ${colours} colours`);
  });
});

// Kills the web process under `program` and waits for the page that comes
// after it; what that page's notice says (its first part: the text, not
// its button), or null when it has none.
async function crashThePage(program) {
  const from = program.lines.length;
  const victims = await webProcessesBelow(program.pid);
  assert.ok(victims.length > 0, "the program runs a web process");
  for (const pid of victims) process.kill(pid, "SIGKILL");
  const { index } = await program.waitFor("web-process-terminated crashed", from);
  await program.waitFor((line) => line.startsWith("load-finished "), index);
  return program.run(`return document.getElementById("bantrel-shell-notice")?.firstChild.textContent ?? null;`);
}

async function applicationDrawn(program) {
  return program.run(`for (let i = 0; i < 400 && !document.getElementById("root")?.childElementCount; i++)
      await new Promise((r) => setTimeout(r, 25));
    return document.getElementById("root")?.childElementCount > 0;`);
}

test("a crashed web process: the page reloads and says so, and a crash loop stops", async () => {
  const { key } = desktop;
  await desktop.useSigner();
  await desktop.withProbedProgram(async (program) => {
    assert.ok(await applicationDrawn(program));
    const reloaded = "The page stopped unexpectedly and has been reloaded.";
    assert.equal(await crashThePage(program), reloaded);
    // The reloaded page is the application, bridge included; the notice goes on request.
    assert.ok(await applicationDrawn(program));
    assert.deepEqual(await program.run(`${INVOKE}; return invoke("login", {});`), { outcome: "resolved", value: key.npub });
    assert.equal(await program.run(`document.querySelector("#bantrel-shell-notice button").click();
      return document.getElementById("bantrel-shell-notice");`), null);

    // The third crash within a minute is not reloaded: a built-in page says why.
    assert.equal(await crashThePage(program), reloaded);
    const stopped = await crashThePage(program);
    assert.match(stopped, /stopped unexpectedly 3 times within a minute, so it was not reloaded again/);
    assert.equal(await program.run(`return document.getElementById("root");`), null);

    // Its button brings the application back, and a later crash reloads again.
    const from = program.lines.length;
    await program.run(`document.getElementById("bantrel-reload").click(); return true;`);
    await program.waitFor("load-finished bantrel://app/", from);
    assert.ok(await applicationDrawn(program));
    assert.equal(await crashThePage(program), reloaded);
  });
});

test("local storage survives a restart", async () => {
  const { session } = desktop;
  const value = crypto.randomUUID();
  await session.run(`localStorage.setItem("bantrel-e2e", args[0]); return true;`, value);
  await session.close();
  const restarted = await desktop.openSession();
  assert.equal(await restarted.run(`return localStorage.getItem("bantrel-e2e");`), value);
});
