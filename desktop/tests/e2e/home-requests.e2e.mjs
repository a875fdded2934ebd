// The home screen in the real program (its automation build) under Xvfb asks
// the relay for what it shows in three REQs: the list, every author's
// profile, every card's application count; the REQs are counted where they
// arrive, at a real relay on 127.0.0.1 seeded with ten bounties by ten authors.
import { before, test } from "node:test";
import assert from "node:assert/strict";
import { fromWeb, setUpDesktop, useRelay } from "./harness.mjs";

const desktop = setUpDesktop({ relay: true });

before(async () => {
  const { makeUser, profileEvent, nowSeconds } = await fromWeb("tests/browser/harness/keys.mjs");
  const { bountyEvent } = await fromWeb("tests/browser/board/fixtures.mjs");
  const authors = Array.from({ length: 10 }, makeUser);
  await desktop.relay.publish(authors.flatMap((author, i) => [
    profileEvent(author, { name: `Author ${i}` }),
    bountyEvent(author, { d: `b${i}`, title: `Bounty ${i}`, created_at: nowSeconds() - i * 60 }),
  ]));
});

test("home with ten bounties by ten authors sends exactly three REQs: list, profiles, counts", async () => {
  const { session, relay } = desktop;
  await useRelay(session, relay.url);
  await session.waitFor(`
    const texts = (id) => [...document.querySelectorAll('[data-testid="' + id + '"]')].map((e) => e.textContent);
    return texts("bounty-title").length === 10 && texts("author-name").length === 10 && texts("author-name").every((name) => name.startsWith("Author "))
      && texts("hunter-count").length === 10;`, "ten cards with their authors' names and counts");
  // Longer than the page's lookup batching, so a late extra REQ would be seen.
  await new Promise((r) => setTimeout(r, 1500));

  const reqs = relay.reqs().map(([, , ...filters]) => filters);
  const kindsOf = (filters) => [...new Set(filters.flatMap((f) => f.kinds ?? []))].sort().join(",");
  // Withdrawals (kind 5) ride in the list's own REQ, as a second filter.
  assert.deepEqual(reqs.map(kindsOf).sort(), ["0", "30050,5", "30051"], JSON.stringify(reqs));
  const list = reqs.find((filters) => kindsOf(filters) === "30050,5");
  assert.deepEqual(list.find((f) => f.kinds.includes(5))["#k"], ["30050"], "withdrawals of bounties only");
  const [profiles] = reqs.find((filters) => kindsOf(filters) === "0");
  assert.equal(new Set(profiles.authors).size, 10, "one REQ asks for every author's profile");
  const [counts] = reqs.find((filters) => kindsOf(filters) === "30051");
  assert.equal(new Set(counts["#a"]).size, 10, "one REQ counts the applications of every card");
});
