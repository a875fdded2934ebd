// Fresh content without a restart: the refresh control and the shell's
// refresh request (F5, Ctrl+R in the desktop window) ask the relays again,
// adding what is new and dropping what was completed; while a list is shown,
// bounties posted meanwhile are offered as "N new bounties" and merged on a
// press without moving what the user is reading.
import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, useHarness, waitUntil } from "../harness/index.mjs";
import { bountyEvent, textsOf, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();
const poster = makeUser();
const now = nowSeconds();
const bounty = (topic, d, title, created_at, status = "open") =>
  bountyEvent(poster, { d, title, topic, status, created_at });

describe("refresh", () => {
  const first = bounty("refresh", "r1", "R1", now - 300);
  const second = bounty("refresh", "r2", "R2", now - 200);
  before(() => harness.relay.publish(first, second));

  it("the control and the shell's request merge new bounties and drop completed ones, without reloading the page", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/tag/refresh");
    await waitForTexts(page, "bounty-title", ["R2", "R1"], assert);
    await page.evaluate(() => (window.__samePage = true));

    await harness.relay.publish(
      bounty("refresh", "r3", "R3", now - 100),
      bounty("refresh", "r1", "R1", now - 50, "complete"),
    );
    await page.getByRole("button", { name: "Refresh" }).click();
    await waitForTexts(page, "bounty-title", ["R3", "R2"], assert);

    await harness.relay.publish(bounty("refresh", "r4", "R4", now - 10));
    await page.evaluate(() => window.dispatchEvent(new Event("bantrel-refresh")));
    await waitForTexts(page, "bounty-title", ["R4", "R3", "R2"], assert);
    assert.equal(await page.evaluate(() => window.__samePage), true, "the page was not reloaded");
  });
});

describe("new bounties while a list is shown", () => {
  const listed = Array.from({ length: 9 }, (_, i) => bounty("live", `l${i}`, `L${i}`, now - 1000 - i * 10));
  before(() => harness.relay.publish(...listed));

  it('are offered as "N new bounties" and merged on a press, keeping the card being read in place', async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/tag/live");
    await waitForTexts(
      page,
      "bounty-title",
      listed.map((_, i) => `L${i}`),
      assert,
    );
    // The watch opens once the list has loaded, from its newest bounty on.
    const watch = await waitUntil(() => session.traffic.reqsForKinds([30050]).find(([f]) => f.since !== undefined), {
      what: "the live subscription",
    });
    assert.deepEqual(watch, [{ kinds: [30050], "#t": ["live"], "#s": ["open"], since: listed[0].created_at }]);

    // Chromium keeps content in place by itself (CSS scroll anchoring); the
    // desktop window's engine cannot be relied on for it, so the page must.
    await page.addStyleTag({ content: "* { overflow-anchor: none !important; }" });
    const reading = page.getByTestId("bounty-card").filter({ hasText: "L4" });
    await reading.evaluate((card) => window.scrollTo(0, card.getBoundingClientRect().top + window.scrollY - 100));
    const topBefore = await reading.evaluate((card) => card.getBoundingClientRect().top);

    await harness.relay.publish(bounty("live", "n1", "N1", now - 20), bounty("live", "n2", "N2", now - 10));
    const offer = page.getByRole("button", { name: "2 new bounties" });
    await offer.waitFor();
    assert.deepEqual(
      await textsOf(page, "bounty-title"),
      listed.map((_, i) => `L${i}`),
      "nothing merged before the press",
    );

    await offer.click();
    await waitForTexts(page, "bounty-title", ["N2", "N1", ...listed.map((_, i) => `L${i}`)], assert);
    const topAfter = await reading.evaluate((card) => card.getBoundingClientRect().top);
    assert.ok(Math.abs(topAfter - topBefore) <= 1, `the card read moved from ${topBefore} to ${topAfter}`);
    assert.equal(await offer.count(), 0);
  });
});
