// The home screen in the real program (its automation build) under Xvfb asks
// the relay for what it shows in three REQs: the list, every author's
// profile, every card's application count; once the list has loaded, one
// more, lasting subscription watches for bounties posted later. The REQs are
// counted where they arrive, at a real relay on 127.0.0.1 seeded with ten
// bounties by ten authors.
import { before, test } from "node:test";
import assert from "node:assert/strict";
import { fromWeb, setUpDesktop, useRelay } from "./harness.mjs";

const desktop = setUpDesktop({ relay: true });
let newest;

before(async () => {
  const { makeUser, profileEvent, nowSeconds } = await fromWeb("tests/browser/harness/keys.mjs");
  const { bountyEvent } = await fromWeb("tests/browser/board/fixtures.mjs");
  const authors = Array.from({ length: 10 }, makeUser);
  newest = nowSeconds();
  await desktop.relay.publish(authors.flatMap((author, i) => [
    profileEvent(author, { name: `Author ${i}` }),
    bountyEvent(author, { d: `b${i}`, title: `Bounty ${i}`, created_at: newest - i * 60 }),
  ]));
});

test("home with ten bounties by ten authors loads with exactly three REQs (list, profiles, counts), then watches in one", async () => {
  const { session, relay } = desktop;
  await useRelay(session, relay.url);
  await session.waitFor(`
    const texts = (id) => [...document.querySelectorAll('[data-testid="' + id + '"]')].map((e) => e.textContent);
    return texts("bounty-title").length === 10 && texts("author-name").length === 10 && texts("author-name").every((name) => name.startsWith("Author "))
      && texts("hunter-count").length === 10;`, "ten cards with their authors' names and counts");
  // Longer than the page's lookup batching, so a late extra REQ would be seen.
  await new Promise((r) => setTimeout(r, 1500));

  const all = relay.reqs().map(([, , ...filters]) => filters);
  // The watch for new bounties: from the newest listed one on, no limit.
  const isWatch = (filters) => filters.every((f) => f.since !== undefined && f.limit === undefined);
  const reqs = all.filter((filters) => !isWatch(filters));
  const kindsOf = (filters) => [...new Set(filters.flatMap((f) => f.kinds ?? []))].sort().join(",");
  // Withdrawals (kind 5) ride in the list's own REQ, as a second filter.
  assert.deepEqual(reqs.map(kindsOf).sort(), ["0", "30050,5", "30051"], JSON.stringify(all));
  const list = reqs.find((filters) => kindsOf(filters) === "30050,5");
  assert.deepEqual(list.find((f) => f.kinds.includes(5))["#k"], ["30050"], "withdrawals of bounties only");
  const [profiles] = reqs.find((filters) => kindsOf(filters) === "0");
  assert.equal(new Set(profiles.authors).size, 10, "one REQ asks for every author's profile");
  const [counts] = reqs.find((filters) => kindsOf(filters) === "30051");
  assert.equal(new Set(counts["#a"]).size, 10, "one REQ counts the applications of every card");
  const watches = all.filter(isWatch);
  assert.equal(watches.length, 1, JSON.stringify(all));
  assert.deepEqual(watches[0], [{ kinds: [30050], "#s": ["open"], since: newest }]);
  assert.ok(all.indexOf(watches[0]) > all.indexOf(list), "the watch opens after the list's REQ");
});
