// The relay keeps a bounty's query unanswered while the user moves on to
// another bounty; its late answer must not take the place of the page shown.
import { describe, it, before, afterEach } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, useHarness, waitUntil } from "../harness/index.mjs";
import { bountyEvent } from "./fixtures.mjs";

const harness = useHarness();

const poster = makeUser();
const now = nowSeconds();
const slow = bountyEvent(poster, { d: "slow", title: "Slow bounty", created_at: now - 100 });
const fast = bountyEvent(poster, { d: "fast", title: "Fast bounty", created_at: now - 200 });
const titleOf = (bounty) => bounty.tags.find((t) => t[0] === "title")[1];
const dOf = (bounty) => bounty.tags.find((t) => t[0] === "d")[1];

// The bounty page's query for this bounty (the list queries carry no "#d").
const asksFor = (bounty) => (filter) => filter.kinds?.includes(30050) && filter["#d"]?.includes(dOf(bounty));

const gates = [];
const hold = (bounty) => {
  const gate = harness.relay.hold(asksFor(bounty));
  gates.push(gate);
  return gate;
};

/** The subscription ids of the page's REQs for this bounty. */
const subscriptionsFor = (traffic, bounty) =>
  traffic.sent.filter((f) => f[0] === "REQ" && f.slice(2).some(asksFor(bounty))).map((f) => f[1]);

/**
 * Releases the gate and waits until the page has read the whole answer: it
 * closes the subscription on EOSE. The close must come after the release, or
 * the page gave up waiting and the late answer was never tested.
 */
async function releaseAndWaitForAnswer(session, page, gate, bounty) {
  const [subscription] = subscriptionsFor(session.traffic, bounty);
  const closeIndex = () => session.traffic.sent.findIndex((f) => f[0] === "CLOSE" && f[1] === subscription);
  assert.equal(closeIndex(), -1, "the page waited for the held answer");
  const mark = session.traffic.sent.length;
  await gate.release();
  const closed = await waitUntil(() => closeIndex() + 1, { what: "the page to close the answered subscription" });
  assert.ok(closed - 1 >= mark);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function openFromHome(page, bounty) {
  await page
    .getByTestId("bounty-card")
    .filter({ hasText: titleOf(bounty) })
    .click();
  await page.waitForURL((url) => url.pathname.startsWith("/b/naddr1"));
}

async function backHome(page) {
  await page.getByRole("link", { name: "Back to all Bounties" }).click();
  await page.waitForURL((url) => url.pathname === "/");
  await page
    .getByTestId("bounty-card")
    .filter({ hasText: titleOf(fast) })
    .waitFor();
}

async function shows(page, bounty) {
  await page
    .getByTestId("bounty-heading")
    .filter({ hasText: titleOf(bounty) })
    .waitFor({ timeout: 10_000 });
  assert.deepEqual(await page.getByTestId("bounty-heading").allTextContents(), [titleOf(bounty)]);
}

describe("late bounty answers", () => {
  before(() => harness.relay.publish(slow, fast));
  afterEach(async () => {
    await Promise.all(gates.splice(0).map((gate) => gate.release()));
  });

  // From home, open the slow bounty and go back before its answer.
  async function leaveSlowBeforeItsAnswer() {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/");
    const slowGate = hold(slow);
    await openFromHome(page, slow);
    await waitUntil(() => slowGate.waiting() === 1, { what: "the slow bounty's query" });
    await backHome(page);
    return { session, page, slowGate };
  }

  // Then open the fast one, its answer held or not.
  async function leaveSlowForFast({ holdFast }) {
    const { session, page, slowGate } = await leaveSlowBeforeItsAnswer();
    const fastGate = holdFast ? hold(fast) : undefined;
    await openFromHome(page, fast);
    return { session, page, slowGate, fastGate };
  }

  it("the left bounty answering after the next one was asked for, before its answer, leaves the next one shown", async () => {
    const { session, page, slowGate, fastGate } = await leaveSlowForFast({ holdFast: true });
    await waitUntil(() => fastGate.waiting() === 1, { what: "the fast bounty's query" });
    await releaseAndWaitForAnswer(session, page, slowGate, slow);
    await fastGate.release();
    await shows(page, fast);
  });

  it("the left bounty answering after the next one is shown leaves it shown", async () => {
    const { session, page, slowGate } = await leaveSlowForFast({ holdFast: false });
    await shows(page, fast);
    await releaseAndWaitForAnswer(session, page, slowGate, slow);
    await shows(page, fast);
  });

  it("a bounty left before its answer, answering later, does not keep the next bounty from being asked for", async () => {
    const { session, page, slowGate } = await leaveSlowBeforeItsAnswer();
    await releaseAndWaitForAnswer(session, page, slowGate, slow);

    await openFromHome(page, fast);
    await waitUntil(() => subscriptionsFor(session.traffic, fast).length === 1, {
      what: "a query for the fast bounty",
    });
    await shows(page, fast);

    // The dropped answer left nothing behind: the slow bounty is asked for again.
    await backHome(page);
    await openFromHome(page, slow);
    await shows(page, slow);
    assert.equal(subscriptionsFor(session.traffic, slow).length, 2);
  });
});
