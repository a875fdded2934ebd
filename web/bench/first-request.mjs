// Prints, for the home screen in a browser on the built page, when things
// happen after navigation start (median ms of BENCH_RUNS page starts,
// default 5), for each set of subscribe relays: one that answers, and beside
// it one that refuses connections, one that connects but never answers, or
// one that answers 2 s late.
//
//   ready      the page script has run (DOMContentLoaded)
//   asked      the page created its socket to the answering relay
//   drawn      the first screen is in the document
//   socket     that connection is open
//   sent       the page sent the list's REQ
//   req        the answering relay received it (its own clock)
//   event      the first EVENT reached the page
//   card       the first bounty card is in the document
//   names      every card shows its author's name
//
//   npm run build && node bench/first-request.mjs
//
// BENCH_DIST=<folder> serves another build of the page (to compare two).
import { createServer } from "node:net";
import {
  makeUser,
  nowSeconds,
  profileEvent,
  startRelay,
  serveDist,
  launchBrowser,
} from "../tests/browser/harness/index.mjs";
import { bountyEvent } from "../tests/browser/board/fixtures.mjs";

const runs = Number(process.env.BENCH_RUNS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

// Page-side marks, in page time: sockets, the first EVENT, cards and names.
function recordMarks({ names, answering }) {
  const marks = {};
  window.__marks = marks;
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      if (!String(args[0]).startsWith(answering)) return;
      marks.asked ??= performance.now();
      this.addEventListener("open", () => (marks.socket ??= performance.now()));
      const send = this.send.bind(this);
      this.send = (data) => {
        if (marks.sent === undefined && String(data).startsWith('["REQ"') && String(data).includes("30050"))
          marks.sent = performance.now();
        send(data);
      };
      this.addEventListener("message", (e) => {
        if (marks.event === undefined && String(e.data).startsWith('["EVENT"')) marks.event = performance.now();
      });
    }
  };
  new MutationObserver(() => {
    if (marks.drawn === undefined && document.getElementById("root")?.hasChildNodes()) marks.drawn = performance.now();
    if (marks.card === undefined && document.querySelector('[data-testid="bounty-card"]'))
      marks.card = performance.now();
    const shown = [...document.querySelectorAll('[data-testid="author-name"]')].map((e) => e.textContent);
    if (marks.names === undefined && shown.length > 0 && shown.every((name) => names.includes(name)))
      marks.names = performance.now();
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

async function refusedUrl() {
  const server = createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return `ws://127.0.0.1:${port}`;
}

const [live, silent, late, site, browser] = await Promise.all([
  startRelay(),
  startRelay(),
  startRelay(),
  serveDist(process.env.BENCH_DIST || undefined),
  launchBrowser(),
]);
try {
  silent.hold(() => true);
  late.delay(() => true, 2000);
  const authors = Array.from({ length: 4 }, () => makeUser());
  const names = authors.map((_, i) => `Author ${i}`);
  const now = nowSeconds();
  const seed = [
    ...authors.map((user, i) => profileEvent(user, { name: names[i] })),
    ...Array.from({ length: 10 }, (_, i) =>
      bountyEvent(authors[i % authors.length], { d: `b${i}`, title: `Bounty ${i}`, created_at: now - i }),
    ),
  ];
  await live.publish(...seed);
  await late.publish(...seed);
  const sets = [
    ["answering", [live.url]],
    ["answering + refused", [live.url, await refusedUrl()]],
    ["answering + silent", [live.url, silent.url]],
    ["answering + answering after 2 s", [live.url, late.url]],
  ];
  console.log(`runs per set: ${runs}; median ms after navigation start`);
  console.log(
    [
      "relays".padEnd(34),
      "ready",
      "asked",
      "drawn",
      "socket",
      "sent",
      "req",
      "event",
      "card",
      "names",
      "req-ready",
      "card-event",
    ].join("\t"),
  );
  for (const [label, relays] of sets) {
    const figures = {};
    const add = (name, value) => (figures[name] ??= []).push(value);
    for (let run = 0; run < runs; run++) {
      // A bare context: the test sessions' request routing runs every
      // request through this process, which holds back sockets opened while
      // the page loads.
      const context = await browser.newContext({ baseURL: site.origin });
      await context.addInitScript(
        (record) => localStorage.setItem("bantrel-relay-storage", record),
        JSON.stringify({ state: { subscribeRelays: relays, publishRelays: relays }, version: 0 }),
      );
      await context.addInitScript(recordMarks, { names, answering: live.url });
      const seen = live.reqArrivals().length;
      const page = await context.newPage();
      await page.goto("/");
      await page.waitForFunction(() => window.__marks?.names !== undefined, null, { timeout: 20_000 });
      const { marks, origin, ready } = await page.evaluate(() => ({
        marks: window.__marks,
        origin: performance.timeOrigin,
        ready: performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd,
      }));
      const listReq = live
        .reqArrivals()
        .slice(seen)
        .find(({ message }) => message.slice(2).some((f) => f.kinds?.includes(30050)));
      const req = listReq.at - origin;
      for (const [name, value] of Object.entries({
        ready,
        asked: marks.asked,
        drawn: marks.drawn,
        socket: marks.socket,
        sent: marks.sent,
        req,
        event: marks.event,
        card: marks.card,
        names: marks.names,
      }))
        add(name, value);
      add("req-ready", req - ready);
      add("card-event", marks.card - marks.event);
      await context.close();
    }
    const row = [
      "ready",
      "asked",
      "drawn",
      "socket",
      "sent",
      "req",
      "event",
      "card",
      "names",
      "req-ready",
      "card-event",
    ].map((name) => median(figures[name]).toFixed(0));
    console.log([label.padEnd(34), ...row].join("\t"));
  }
} finally {
  await browser.close();
  await site.close();
  await Promise.all([live.close(), silent.close(), late.close()]);
}
