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
import os from "node:os";
import path from "node:path";
import { chromiumArgs, median, memoryOf, serveClient, stopGroup } from "./programs.mjs";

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

let onFirstDraw = () => {};
const server = await serveClient(dist, () => WATCH, (pathname) => {
  if (pathname === "/__first-draw") onFirstDraw();
});
const pageUrl = server.url;

// ---------------------------------------------------------------- the two programs

function freshDir(label) {
  return fs.mkdtempSync(path.join(work, `${label}-`));
}

function desktopEnv() {
  const home = freshDir("desktop");
  return { ...process.env, XDG_DATA_HOME: path.join(home, "data"), XDG_CACHE_HOME: path.join(home, "cache"),
           XDG_CONFIG_HOME: path.join(home, "config") };
}

// Each program runs in a process group of its own, ended as a whole.
function start(which) {
  const child = which === "desktop"
    ? spawn(benchProgram, [], { env: desktopEnv(), detached: true, stdio: ["ignore", "pipe", "ignore"] })
    : spawn("/usr/bin/chromium", chromiumArgs(pageUrl, freshDir("chromium")), { detached: true, stdio: ["ignore", "ignore", "ignore"] });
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
    stop: () => stopGroup(child, exited),
  };
}

// ---------------------------------------------------------------- runs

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
