// What the desktop benches share about the programs they start: the built
// client over loopback HTTP, how chromium --app is started, how a program's
// process group is ended, and how much memory all its processes take.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

export const median = (values) => [...values].sort((a, b) => a - b)[(values.length - 1) >> 1];

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml",
                ".png": "image/png", ".json": "application/json", ".ico": "image/vnd.microsoft.icon" };

// Serves the built client in `dist` on 127.0.0.1, with `head()` (HTML) put
// first in the start page's head, so that it runs before any page script.
// A POST is the page reporting: `post(pathname, body text)`.
export async function serveClient(dist, head, post) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    if (request.method === "POST") {
      let text = "";
      request.on("data", (chunk) => (text += chunk));
      request.on("end", () => {
        post(url.pathname, text);
        response.end();
      });
      return;
    }
    let file = path.join(dist, path.normalize(decodeURIComponent(url.pathname)));
    if (!file.startsWith(dist) || !fs.existsSync(file) || fs.statSync(file).isDirectory())
      file = path.join(dist, "index.html");  // the client routes every other path
    let body = fs.readFileSync(file);
    if (file.endsWith("index.html")) body = Buffer.from(String(body).replace("<head>", `<head>${head()}`));
    response.writeHead(200, { "content-type": TYPES[path.extname(file)] ?? "application/octet-stream",
                              "cache-control": "no-store" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => server.close(),
  };
}

// Debian's chromium as a user would start the app window, with what running
// as root under Xvfb without a GPU needs (no sandbox, software drawing) and
// its calls home turned off; all of it can only make chromium faster.
export function chromiumArgs(pageUrl, userDataDir) {
  return [`--app=${pageUrl}`, `--user-data-dir=${userDataDir}`, "--window-size=800,600",
          "--no-first-run", "--no-default-browser-check", "--no-sandbox", "--disable-gpu",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--password-store=basic"];
}

// Ends a program started in a process group of its own (detached), as a whole.
export async function stopGroup(child, exited) {
  try { process.kill(-child.pid, "SIGTERM"); } catch { /* already gone */ }
  await Promise.race([exited, new Promise((r) => setTimeout(r, 3000))]);
  try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ }
  await new Promise((r) => setTimeout(r, 300));  // let its helpers go too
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

// Summed PSS and RSS (MiB) of every process of the program whose first process is `root`.
export function memoryOf(root) {
  let pss = 0, rss = 0, count = 0;
  for (const pid of processesOf(root)) {
    const p = kib(`/proc/${pid}/smaps_rollup`, "Pss"), r = kib(`/proc/${pid}/status`, "VmRSS");
    if (p === 0 && r === 0) continue;  // a shell or a zombie: nothing mapped
    pss += p; rss += r; count++;
  }
  return { pss: pss / 1024, rss: rss / 1024, count };
}
