// Cold start and memory of the desktop program beside `chromium --app` showing
// the same built client over loopback HTTP. Both are measured the same way:
// from spawning the program until the page's script first draws into #root
// (reported by a MutationObserver installed before any page script runs),
// with fresh data folders for every start; memory is the summed PSS and RSS of
// every process of the program 6 s after it was spawned (and not before 2 s
// after its first draw, so that a slow start is not caught half done). Runs alternate
// between the two programs so that both see the same machine load.
//
//   node compare.mjs <desktop bench program> <web dist folder> <runs>
// Expects DISPLAY; prints one line per figure.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const [benchProgram, dist, runs = "7"] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "bantrel-compare-"));
const MEMORY_AFTER_MS = 6000, MEMORY_AFTER_DRAW_MS = 2000;

// ---------------------------------------------------------------- the page over HTTP

// The same observer as the desktop bench build's, reporting over HTTP instead.
const WATCH = `<script>
new MutationObserver(function (changes, observer) {
  var root = document.getElementById("root");
  if (root && root.childElementCount > 0) {
    observer.disconnect();
    fetch("/__first-draw", { method: "POST", keepalive: true });
  }
}).observe(document, { childList: true, subtree: true });
</script>`;

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml",
                ".png": "image/png", ".json": "application/json", ".ico": "image/vnd.microsoft.icon" };

let onFirstDraw = () => {};
const server = http.createServer((request, response) => {
  const url = new URL(request.url, "http://127.0.0.1");
  if (url.pathname === "/__first-draw") {
    onFirstDraw();
    return response.end();
  }
  let file = path.join(dist, path.normalize(decodeURIComponent(url.pathname)));
  if (!file.startsWith(dist) || !fs.existsSync(file) || fs.statSync(file).isDirectory())
    file = path.join(dist, "index.html");  // the client routes every other path
  let body = fs.readFileSync(file);
  if (file.endsWith("index.html")) body = Buffer.from(String(body).replace("<head>", `<head>${WATCH}`));
  response.writeHead(200, { "content-type": TYPES[path.extname(file)] ?? "application/octet-stream",
                            "cache-control": "no-store" });
  response.end(body);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const pageUrl = `http://127.0.0.1:${server.address().port}/`;

// ---------------------------------------------------------------- the two programs

function freshDir(label) {
  return fs.mkdtempSync(path.join(work, `${label}-`));
}

function desktopEnv() {
  const home = freshDir("desktop");
  return { ...process.env, XDG_DATA_HOME: path.join(home, "data"), XDG_CACHE_HOME: path.join(home, "cache"),
           XDG_CONFIG_HOME: path.join(home, "config") };
}

// Debian's chromium as a user would start the app window, with what running
// as root under Xvfb without a GPU needs (no sandbox, software drawing) and
// its calls home turned off; all of it can only make chromium faster.
function chromiumArgs() {
  return [`--app=${pageUrl}`, `--user-data-dir=${freshDir("chromium")}`, "--window-size=800,600",
          "--no-first-run", "--no-default-browser-check", "--no-sandbox", "--disable-gpu",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--password-store=basic"];
}

// Each program runs in a process group of its own, ended as a whole.
function start(which) {
  const child = which === "desktop"
    ? spawn(benchProgram, [], { env: desktopEnv(), detached: true, stdio: ["ignore", "pipe", "ignore"] })
    : spawn("/usr/bin/chromium", chromiumArgs(), { detached: true, stdio: ["ignore", "ignore", "ignore"] });
  const started = performance.now();
  const firstDraw = new Promise((resolve) => {
    const done = () => resolve(performance.now() - started);
    if (which === "desktop") {
      let text = "";
      child.stdout.on("data", (chunk) => {
        text += chunk;
        if (text.includes("page-script-ran\n")) done();
      });
    } else {
      onFirstDraw = done;
    }
  });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  return {
    child, firstDraw,
    async stop() {
      try { process.kill(-child.pid, "SIGTERM"); } catch { /* already gone */ }
      await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))]);
      try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ }
      await new Promise((r) => setTimeout(r, 300));  // let its helpers go too
    },
  };
}

// Every process below `root` or in its process group.
function processesOf(root) {
  const rows = [];
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const [ppid, pgrp] = stat.slice(stat.lastIndexOf(")") + 2).split(" ").slice(1, 3).map(Number);
      rows.push({ pid: Number(name), ppid, pgrp });
    } catch { /* ended meanwhile */ }
  }
  const mine = new Set([root]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const row of rows)
      if (!mine.has(row.pid) && (mine.has(row.ppid) || row.pgrp === root)) (mine.add(row.pid), (grew = true));
  }
  return [...mine];
}

function kib(file, field) {
  try {
    return Number(fs.readFileSync(file, "utf8").match(new RegExp(`^${field}:\\s+(\\d+)`, "m"))?.[1] ?? 0);
  } catch {
    return 0;
  }
}

function memoryOf(root) {
  let pss = 0, rss = 0, count = 0;
  for (const pid of processesOf(root)) {
    const p = kib(`/proc/${pid}/smaps_rollup`, "Pss"), r = kib(`/proc/${pid}/status`, "VmRSS");
    if (p === 0 && r === 0) continue;  // a shell or a zombie: nothing mapped
    pss += p; rss += r; count++;
  }
  return { pss: pss / 1024, rss: rss / 1024, count };
}

// ---------------------------------------------------------------- runs

const median = (values) => [...values].sort((a, b) => a - b)[(values.length - 1) >> 1];
const withTimeout = (promise, ms, what) =>
  Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error(`${what}: no first draw in ${ms} ms`)), ms))]);

const starts = { desktop: [], chromium: [] };
try {
  for (let i = 0; i < Number(runs); i++) {
    for (const which of ["desktop", "chromium"]) {
      const run = start(which);
      try {
        starts[which].push(await withTimeout(run.firstDraw, 30000, which));
      } finally {
        await run.stop();
      }
    }
  }
  const memory = {};
  for (const which of ["desktop", "chromium"]) {
    const run = start(which);
    try {
      const drawn = await withTimeout(run.firstDraw, 30000, which);
      await new Promise((r) => setTimeout(r, Math.max(MEMORY_AFTER_MS - drawn, MEMORY_AFTER_DRAW_MS)));
      memory[which] = memoryOf(run.child.pid);
    } finally {
      await run.stop();
    }
  }

  const ms = (values) => `median ${median(values).toFixed(0)} ms (${values.map((v) => v.toFixed(0)).join(" ")})`;
  console.log(`cold start, exec to first draw into #root, ${runs} starts each, fresh data folders:`);
  console.log(`  desktop program  ${ms(starts.desktop)}`);
  console.log(`  chromium --app   ${ms(starts.chromium)}`);
  console.log(`  ratio            ${(median(starts.desktop) / median(starts.chromium)).toFixed(2)}`);
  const mem = (m) => `PSS ${m.pss.toFixed(0)} MiB (RSS ${m.rss.toFixed(0)} MiB, ${m.count} processes)`;
  console.log(`memory ${MEMORY_AFTER_MS / 1000} s after start, all processes:`);
  console.log(`  desktop program  ${mem(memory.desktop)}`);
  console.log(`  chromium --app   ${mem(memory.chromium)}`);
  console.log(`  ratio (PSS)      ${(memory.desktop.pss / memory.chromium.pss).toFixed(2)}`);
} finally {
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
