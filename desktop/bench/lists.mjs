// How long a user waits for the bounties: the home screen's first bounty card
// and its authors' names, in ms from exec, in the desktop program and in
// chromium --app on the same built client, for four sets of subscribe relays:
// a real relay on 127.0.0.1 holding ten open bounties by ten authors and their
// profiles, alone and beside one that refuses connections, one that connects
// and never answers, and one that answers every message 2 s late. Beside each:
// when the answering relay saw the first REQ and sent the first bounty EVENT
// (relay side), and when that EVENT reached the page. Then start-up (first
// draw) and memory (PSS of all processes 6 s after start, and not before 2 s
// after the names showed) beside a bare WebKitGTK window showing the same
// client over loopback HTTP, with the engine's defaults and told never to
// composite with GL (the program's choice where GL draws only in software),
// measured in the same starts.
//
// Every start is cold: fresh data folders (chromium: a fresh profile). One
// script runs before any page script in all three: it points the page's
// relay lists at this run's relays and reports, with the page's own clock,
// its first draw into #root, the first bounty card, every card showing its
// author's name, and the first bounty EVENT and the EOSE after it that a
// WebSocket received. The desktop program's bench build injects it
// (BANTREL_BENCH_SCRIPT); the other two get it at the top of the start page.
// Starts alternate between the programs so that all see the same machine load.
//
//   node lists.mjs <desktop bench program> <bare WebKitGTK program> <web dist folder> <runs>
// Expects DISPLAY and BANTREL_WEB_DIR; prints the figures.
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromiumArgs, median, memoryOf, serveClient, stopGroup } from "./programs.mjs";

const [benchProgram, bareProgram, dist, runsArg = "7"] = process.argv.slice(2);
const runs = Number(runsArg);
const webDir = process.env.BANTREL_WEB_DIR;
const fromWeb = (file) => import(pathToFileURL(path.join(webDir, file)).href);
const { WebSocket, WebSocketServer } = createRequire(path.join(webDir, "package.json"))("ws");
const [{ startRelay }, { makeUser, profileEvent, nowSeconds }, { bountyEvent }] = await Promise.all([
  fromWeb("tests/browser/harness/relay.mjs"),
  fromWeb("tests/browser/harness/keys.mjs"),
  fromWeb("tests/browser/board/fixtures.mjs"),
]);

const work = fs.mkdtempSync(path.join(os.tmpdir(), "bantrel-lists-"));
const BOUNTIES = 10, LATE_MS = 2000, GIVE_UP_MS = 30000, MEMORY_AFTER_MS = 6000, MEMORY_SETTLED_MS = 2000;
const wallNow = () => performance.timeOrigin + performance.now();  // the clock the pages' timeOrigin is on

// ---------------------------------------------------------------- relays

const authors = Array.from({ length: BOUNTIES }, makeUser);
const names = authors.map((_, i) => `Author ${i}`);
const now = nowSeconds();
const seed = authors.flatMap((author, i) => [
  profileEvent(author, { name: names[i] }),
  bountyEvent(author, { d: `b${i}`, title: `Bounty ${i}`, created_at: now - i * 60 }),
]);

const isBountyEvent = (text) => text.startsWith('["EVENT"') && text.includes('"kind":30050');

// The address the page is given for a relay: passes every frame on, the
// page's to the relay after `delayMs`, and notes (wall clock) when the page
// first connected, sent a REQ, and was sent a bounty EVENT.
async function tap(upstreamUrl, delayMs = 0) {
  let marks = {};
  const note = (what) => (marks[what] ??= wallNow());
  const server = new WebSocketServer({ host: "127.0.0.1", port: 0 });
  server.on("connection", (page) => {
    note("connect");
    const relay = new WebSocket(upstreamUrl);
    const waiting = [];
    const toRelay = (data, binary) => {
      if (relay.readyState === WebSocket.OPEN) relay.send(data, { binary });
      else waiting.push([data, binary]);
    };
    relay.on("open", () => waiting.splice(0).forEach(([data, binary]) => relay.send(data, { binary })));
    page.on("message", (data, binary) => {
      if (!binary && String(data).startsWith('["REQ"')) note("req");
      if (delayMs) setTimeout(() => toRelay(data, binary), delayMs);
      else toRelay(data, binary);
    });
    relay.on("message", (data, binary) => {
      if (!binary && marks.event === undefined && isBountyEvent(String(data))) note("event");
      if (page.readyState === WebSocket.OPEN) page.send(data, { binary });
    });
    page.on("close", () => relay.close());
    relay.on("close", () => page.close());
    page.on("error", () => relay.terminate());
    relay.on("error", () => page.terminate());
  });
  await new Promise((resolve) => server.once("listening", resolve));
  return {
    url: `ws://127.0.0.1:${server.address().port}`,
    marks: () => marks,
    reset: () => (marks = {}),
    close() {
      for (const client of server.clients) client.terminate();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// Takes connections and never says anything.
async function silentRelay() {
  const server = new WebSocketServer({ host: "127.0.0.1", port: 0 });
  await new Promise((resolve) => server.once("listening", resolve));
  return {
    url: `ws://127.0.0.1:${server.address().port}`,
    close() {
      for (const client of server.clients) client.terminate();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

// A port nothing listens on: connecting is refused at once.
async function refusedUrl() {
  const server = (await import("node:net")).createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return `ws://127.0.0.1:${port}`;
}

// ---------------------------------------------------------------- the page's script

// Runs before any page script. Marks are wall-clock times from the page's own
// clock, sent to the desktop program's "benchmark" handler or posted to the
// server that serves the page.
function pageScript(relays) {
  return `(function () {
  var relays = ${JSON.stringify(relays)}, names = ${JSON.stringify(names)}, cards = ${BOUNTIES};
  localStorage.setItem("bantrel-relay-storage",
    JSON.stringify({ state: { subscribeRelays: relays, publishRelays: relays }, version: 0 }));
  var handlers = window.webkit && window.webkit.messageHandlers;
  var seen = {};
  function mark(what) {
    if (seen[what]) return;
    seen[what] = true;
    var text = what + " " + (performance.timeOrigin + performance.now()).toFixed(1);
    if (handlers && handlers.benchmark) handlers.benchmark.postMessage("mark " + text);
    else fetch("/__mark", { method: "POST", body: text, keepalive: true });
  }
  var Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(url, protocols) {
      super(url, protocols);
      this.addEventListener("message", function (message) {
        var data = message.data;
        if (typeof data !== "string" || (seen.event && seen.eose)) return;
        if (data.lastIndexOf('["EVENT"', 0) === 0 && data.indexOf('"kind":30050') > 0) mark("event");
        else if (seen.event && data.lastIndexOf('["EOSE"', 0) === 0) mark("eose");
      });
    }
  };
  new MutationObserver(function (changes, observer) {
    var root = document.getElementById("root");
    if (!root || root.childElementCount === 0) return;
    mark("draw");
    if (!document.querySelector('[data-testid="bounty-card"]')) return;
    mark("card");
    var shown = document.querySelectorAll('[data-testid="author-name"]');
    if (shown.length < cards) return;
    for (var i = 0; i < shown.length; i++) if (names.indexOf(shown[i].textContent) < 0) return;
    mark("names");
    observer.disconnect();
  }).observe(document, { childList: true, subtree: true, characterData: true });
})();`;
}

// ---------------------------------------------------------------- the programs

let onMark = () => {};
let servedScript = "";
const server = await serveClient(dist, () => `<script>${servedScript}</script>`, (pathname, text) => {
  if (pathname === "/__mark") onMark(text);
});

function freshDir(label) {
  return fs.mkdtempSync(path.join(work, `${label}-`));
}

function xdgEnv(label) {
  const home = freshDir(label);
  return { ...process.env, XDG_DATA_HOME: path.join(home, "data"), XDG_CACHE_HOME: path.join(home, "cache"),
           XDG_CONFIG_HOME: path.join(home, "config"), XDG_STATE_HOME: path.join(home, "state") };
}

// Each program runs in a process group of its own, ended as a whole.
const detached = (command, args, env = process.env, stdout = "ignore") =>
  spawn(command, args, { env, detached: true, stdio: ["ignore", stdout, "ignore"] });

const PROGRAMS = {
  desktop: { label: "desktop program", spawn(script) {
    const file = path.join(freshDir("script"), "bench.js");
    fs.writeFileSync(file, script);
    return detached(benchProgram, [], { ...xdgEnv("desktop"), BANTREL_BENCH_SCRIPT: file }, "pipe");
  } },
  bare: { label: "bare WebKitGTK", spawn: () => detached(bareProgram, [server.url], xdgEnv("bare")) },
  bareNoGl: { label: "bare, no GL",
              spawn: () => detached(bareProgram, ["--no-gl-compositing", server.url], xdgEnv("bare")) },
  chromium: { label: "chromium --app",
              spawn: () => detached("/usr/bin/chromium", chromiumArgs(server.url, freshDir("chromium"))) },
};

// One cold start of `which` with `relays`; every mark in ms from exec, and
// the memory 6 s after start when asked for.
async function coldStart(which, relays, answering, { memory = false } = {}) {
  const script = pageScript(relays);
  servedScript = script;
  answering.reset();
  const page = {};
  let named;
  const namesShown = new Promise((resolve) => (named = resolve));
  onMark = (text) => {
    const [what, at] = text.split(" ");
    page[what] ??= Number(at);
    if (what === "names") named();
  };
  const child = PROGRAMS[which].spawn(script);
  const started = wallNow();  // spawn returns once the program is exec'd
  const exited = new Promise((resolve) => child.on("exit", resolve));
  if (child.stdout) {
    let rest = "";
    child.stdout.on("data", (chunk) => {
      const lines = (rest + chunk).split("\n");
      rest = lines.pop();
      for (const line of lines) if (line.startsWith("mark ")) onMark(line.slice(5));
    });
  }
  try {
    let giveUp;
    await Promise.race([namesShown, exited, new Promise((r) => (giveUp = setTimeout(r, GIVE_UP_MS)))]);
    clearTimeout(giveUp);
    const figures = {};
    for (const [what, at] of Object.entries({ ...page, ...prefixed("relay", answering.marks()) }))
      figures[what] = at - started;
    if (memory && figures.draw !== undefined) {
      // Not before the list has settled, so that a slow start is not caught half done.
      const settled = figures.names ?? figures.card ?? figures.draw;
      const until = started + Math.max(MEMORY_AFTER_MS, settled + MEMORY_SETTLED_MS);
      await new Promise((r) => setTimeout(r, Math.max(0, until - wallNow())));
      figures.memory = memoryOf(child.pid);
    }
    return figures;
  } finally {
    onMark = () => {};
    await stopGroup(child, exited);
  }
}

const prefixed = (prefix, marks) => Object.fromEntries(Object.entries(marks).map(([k, v]) => [`${prefix}-${k}`, v]));

// ---------------------------------------------------------------- runs

const relays = await Promise.all([startRelay(), startRelay()]);
const [live, late] = relays;
await live.publish(seed);
await late.publish(seed);
const [answering, lateTap, silent, refused] =
  await Promise.all([tap(live.url), tap(late.url, LATE_MS), silentRelay(), refusedUrl()]);
const SETS = [
  { name: "answering", relays: [answering.url], programs: ["desktop", "bare", "bareNoGl", "chromium"] },
  { name: "answering + refused", relays: [answering.url, refused], programs: ["desktop", "chromium"] },
  { name: "answering + silent (connects, never answers)", relays: [answering.url, silent.url], programs: ["desktop", "chromium"] },
  { name: `answering + answering after ${LATE_MS / 1000} s`, relays: [answering.url, lateTap.url], programs: ["desktop", "chromium"] },
];

const results = SETS.map((set) => Object.fromEntries(set.programs.map((which) => [which, []])));
try {
  for (let run = 0; run < runs; run++)
    for (const [s, set] of SETS.entries())
      for (const which of set.programs)
        results[s][which].push(await coldStart(which, set.relays, answering, { memory: s === 0 }));
  report(results);
} finally {
  server.close();
  await Promise.all([answering.close(), lateTap.close(), silent.close(), ...relays.map((relay) => relay.close())]);
  fs.rmSync(work, { recursive: true, force: true });
}

// ---------------------------------------------------------------- figures

function report(results) {
  // The median over the starts that have the figure; "-" if none has it,
  // and how many lack it.
  const figure = (starts, value) => {
    const values = starts.map(value).filter((v) => v !== undefined && !Number.isNaN(v));
    if (values.length === 0) return "-";
    const text = median(values).toFixed(0);
    return values.length < starts.length ? `${text}(${starts.length - values.length} missing)` : text;
  };
  const diff = (later, earlier) => (f) => (f[later] === undefined || f[earlier] === undefined ? undefined : f[later] - f[earlier]);
  const COLUMNS = [
    ["draw", (f) => f.draw],
    ["REQ", (f) => f["relay-req"]],
    ["EVENT sent", (f) => f["relay-event"]],
    ["EVENT in page", (f) => f.event],
    ["EOSE in page", (f) => f.eose],
    ["card", (f) => f.card],
    ["names", (f) => f.names],
    ["REQ-draw", diff("relay-req", "draw")],
    ["card-sent", diff("card", "relay-event")],
    ["card-in page", diff("card", "event")],
    ["names-card", diff("names", "card")],
  ];
  const row = (label, cells) => `  ${label.padEnd(16)}${cells.map((c, i) => String(c).padStart(Math.max(COLUMNS[i][0].length, 5) + 2)).join("")}`;

  console.log(`the home list: ${BOUNTIES} open bounties by ${BOUNTIES} authors; medians of ${runs} cold starts, ms from exec`);
  console.log("  draw: first draw into #root (the page is ready); REQ, EVENT sent: the answering relay saw the first REQ,");
  console.log("  sent the first bounty EVENT; EVENT in page: a WebSocket of the page received it; EOSE in page: the first EOSE");
  console.log("  after it; card: the first bounty card shows; names: every card shows its author's name.");
  console.log("  Targets: card-in page <= 150, names-card <= 600");
  for (const [s, set] of SETS.entries()) {
    console.log(`relays: ${set.name}`);
    console.log(row("", COLUMNS.map(([title]) => title)));
    for (const which of set.programs)
      console.log(row(PROGRAMS[which].label, COLUMNS.map(([, value]) => figure(results[s][which], value))));
  }

  const answeringStarts = results[0];
  const draws = (which) => answeringStarts[which].map((f) => f.draw).filter((v) => v !== undefined);
  const pss = (which) => answeringStarts[which].map((f) => f.memory?.pss).filter((v) => v !== undefined);
  const each = (values) => values.map((v) => v.toFixed(0)).join(" ");
  const ms = (values) => (values.length ? `median ${median(values).toFixed(0)} ms (${each(values)})` : "-");
  const mib = (values) => (values.length ? `median PSS ${median(values).toFixed(0)} MiB (${each(values)})` : "-");
  const ratio = (to, what) =>
    (what("desktop").length && what(to).length ? (median(what("desktop")) / median(what(to))).toFixed(2) : "-");
  console.log(`start-up and memory beside a bare WebKitGTK window on the same client over loopback HTTP, relays: ${SETS[0].name},`);
  console.log(`${runs} starts each ("bare, no GL": told never to composite with GL, as the program does where GL draws only in software)`);
  for (const [title, what, text] of [["first draw into #root, from exec:", draws, ms],
                                     [`memory ${MEMORY_AFTER_MS / 1000} s after start, all processes:`, pss, mib]]) {
    console.log(title);
    for (const which of SETS[0].programs) console.log(`  ${PROGRAMS[which].label.padEnd(18)}${text(what(which))}`);
    console.log(`  program / bare    ${ratio("bare", what)} (target <= 1.05); program / bare, no GL ${ratio("bareNoGl", what)}`);
  }
}
