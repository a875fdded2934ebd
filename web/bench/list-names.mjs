// Prints how long the home list and its authors' names take to show when one
// relay answers at once and another accepts the connection but never answers
// (the list query then waits for it until the pool gives up), and how many
// profile queries the page sent. Median of BENCH_RUNS page starts (default 5).
// BENCH_SILENT=0 leaves the silent relay out, for comparison.
//
//   npm run build && node bench/list-names.mjs
import {
  makeUser,
  nowSeconds,
  profileEvent,
  startRelay,
  serveDist,
  launchBrowser,
  newSession,
} from "../tests/browser/harness/index.mjs";
import { bountyEvent } from "../tests/browser/board/fixtures.mjs";

const runs = Number(process.env.BENCH_RUNS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

// Records, in page time, when the first card and when every card's real name showed.
function recordMilestones(names) {
  const marks = {};
  new MutationObserver(() => {
    const shown = [...document.querySelectorAll('[data-testid="author-name"]')].map((e) => e.textContent);
    if (marks.list === undefined && shown.length > 0) marks.list = performance.now();
    if (marks.names === undefined && shown.length > 0 && shown.every((name) => names.includes(name)))
      marks.names = performance.now();
    window.__marks = marks;
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

const [live, silent, site, browser] = await Promise.all([startRelay(), startRelay(), serveDist(), launchBrowser()]);
try {
  silent.hold(() => true);
  const authors = Array.from({ length: 4 }, () => makeUser());
  const names = authors.map((_, i) => `Author ${i}`);
  const now = nowSeconds();
  await live.publish(
    ...authors.map((user, i) => profileEvent(user, { name: names[i] })),
    ...Array.from({ length: 10 }, (_, i) =>
      bountyEvent(authors[i % authors.length], { d: `b${i}`, title: `Bounty ${i}`, created_at: now - i }),
    ),
  );
  const relays = process.env.BENCH_SILENT === "0" ? [live.url] : [live.url, silent.url];
  const figures = { list: [], names: [], gap: [], profileQueries: [] };
  for (let run = 0; run < runs; run++) {
    const session = await newSession(browser, {
      origin: site.origin,
      relayUrl: live.url,
      user: makeUser(),
      relayRecord: JSON.stringify({ state: { subscribeRelays: relays, publishRelays: relays }, version: 0 }),
    });
    await session.context.addInitScript(recordMilestones, names);
    const page = await session.open("/");
    await page.waitForFunction(() => window.__marks?.names !== undefined, null, { timeout: 20_000 });
    const marks = await page.evaluate(() => window.__marks);
    figures.list.push(marks.list);
    figures.names.push(marks.names);
    figures.gap.push(marks.names - marks.list);
    // Each query goes to both relays: one query is two REQ frames.
    figures.profileQueries.push(session.traffic.reqsForKinds([0]).length / relays.length);
    await session.close();
  }
  console.log(`runs: ${runs}, relays: ${relays.length === 1 ? "one that answers" : "one that answers, one silent"}`);
  console.log(`list shown after page start (median ms):        ${median(figures.list).toFixed(0)}`);
  console.log(`names shown after page start (median ms):       ${median(figures.names).toFixed(0)}`);
  console.log(`names shown after the list (median ms):         ${median(figures.gap).toFixed(0)}`);
  console.log(`profile queries per page start (max):           ${Math.max(...figures.profileQueries)}`);
} finally {
  await browser.close();
  await site.close();
  await Promise.all([live.close(), silent.close()]);
}
