// Lists fill as relays answer: the first relay's bounties show while a
// refused, silent or slow relay is still pending, and once every relay has
// finished the list is the one a single write of every answer gives. A list
// left before its slow relay answers keeps nothing of that query.
import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:net";
import { makeUser, nowSeconds, profileEvent, startRelay, useHarness, waitUntil } from "../harness/index.mjs";
import { bountyEvent, textsOf, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();

const [rita, sam] = [makeUser(), makeUser()];
const now = nowSeconds();
const TOPIC = "filling";
const bounty = (author, d, title, age) => bountyEvent(author, { d, title, topic: TOPIC, created_at: now - age });
const seeded = [
  bounty(rita, "f0", "F0", 10),
  bounty(sam, "f1", "F1", 20),
  bounty(rita, "f2", "F2", 30),
  bounty(sam, "f3", "F3", 40),
  bounty(rita, "f4", "F4", 50),
];
// The slow relay holds three of them, a newer version of F2, and one more.
const f2Edited = bounty(rita, "f2", "F2 edited", 5);
const slowOnly = bounty(sam, "s0", "S0", 60);

const relayRecord = (relays) =>
  JSON.stringify({ state: { subscribeRelays: relays, publishRelays: relays }, version: 0 });

// An address on which nothing listens: connections are refused at once.
async function refusedUrl() {
  const server = createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return `ws://127.0.0.1:${port}`;
}

const SLOW_MS = 2000;
let refused, silent, slow, empty;

async function startRelays() {
  [silent, slow, empty] = await Promise.all([startRelay(), startRelay(), startRelay()]);
  refused = await refusedUrl();
  silent.hold(() => true);
  slow.delay(() => true, SLOW_MS);
  const profiles = [profileEvent(rita, { name: "Rita" }), profileEvent(sam, { name: "Sam" })];
  await harness.relay.publish(...profiles, ...seeded);
  await slow.publish(...profiles, seeded[1], seeded[3], seeded[4], f2Edited, slowOnly);
}

const page = async (relays, path = `/tag/${TOPIC}`) => {
  const session = await harness.session({ user: makeUser(), relayRecord: relayRecord(relays) });
  return { session, page: await session.open(path) };
};
const waitingLine = (p) => p.getByTestId("list-waiting");

// Every relay's answer written at once: one version of each bounty, newest first.
const ANSWERING_ONLY = ["F0", "F1", "F2", "F3", "F4"];
const WITH_SLOW = ["F2 edited", "F0", "F1", "F3", "F4", "S0"];

describe("relay sets", () => {
  before(startRelays);
  after(() => Promise.all([silent.close(), slow.close(), empty.close()]));

  describe("a list filling as relays answer", () => {
    const sets = [
      ["answering", () => [harness.relay.url], ANSWERING_ONLY],
      ["answering + refused", () => [harness.relay.url, refused], ANSWERING_ONLY],
      ["answering + silent", () => [harness.relay.url, silent.url], ANSWERING_ONLY, true],
      ["answering + answering after 2 s", () => [harness.relay.url, slow.url], WITH_SLOW, true],
    ];

    for (const [name, relays, final, pending] of sets) {
      it(`${name}: ${pending ? "the answering relay's bounties show while the other is pending; " : ""}the final list is every answer written at once`, async () => {
        const { page: p } = await page(relays());
        if (pending) {
          await p.getByTestId("bounty-card").first().waitFor();
          assert.equal(await waitingLine(p).textContent(), "More may still come from other relays");
          assert.ok(!(await textsOf(p, "bounty-title")).includes("S0"), "the slow relay's own bounty is not there yet");
          assert.equal(await p.getByText("No bounties found").count(), 0);
        }
        await waitForTexts(p, "bounty-title", final, assert);
        await waitingLine(p).waitFor({ state: "detached", timeout: 10_000 });
        assert.deepEqual(await textsOf(p, "bounty-title"), final);
        await waitForTexts(
          p,
          "author-name",
          final.map((title) => (["F1", "F3", "S0"].includes(title) ? "Sam" : "Rita")),
          assert,
        );
      });
    }

    it("says it is loading, not that nothing was found, until the last relay has finished", async () => {
      const { page: p } = await page([empty.url, silent.url]);
      await p.getByTestId("list-loading").waitFor();
      assert.equal(await p.getByText("No bounties found").count(), 0);
      await p.getByText("No bounties found").waitFor({ timeout: 10_000 });
      assert.equal(await p.getByTestId("list-loading").count(), 0);
    });
  });

  describe("a list left before its slow relay answered", () => {
    it("keeps nothing of that query: going back asks the relays again and ends complete", async () => {
      const { session, page: p } = await page([harness.relay.url, slow.url]);
      const topicReqs = () =>
        slow.reqArrivals().filter(({ message }) => message.slice(2).some((f) => f["#t"]?.includes(TOPIC)));
      const before = topicReqs().length;
      await p.getByTestId("bounty-card").first().waitFor();
      const [{ at: asked }] = topicReqs().slice(before);
      assert.ok(Date.now() < asked + SLOW_MS, "left before the slow relay answered");
      await p.getByRole("link", { name: "Bantrel" }).click();
      await p.waitForURL((url) => url.pathname === "/");

      // The slow relay answers the list that was left, and the page closes that subscription.
      await waitUntil(() => Date.now() > asked + SLOW_MS + 300, { what: "the slow relay's late answer" });
      const listReqs = () =>
        session.traffic.reqsForKinds([30050]).filter(([f]) => f["#t"]?.includes(TOPIC) && f.limit !== undefined).length;
      const reqsBefore = listReqs();
      await p.goBack();
      await p.waitForURL((url) => url.pathname === `/tag/${TOPIC}`);
      await waitForTexts(p, "bounty-title", WITH_SLOW, assert);
      assert.ok(listReqs() > reqsBefore, "the list was asked for again, not shown from a partial cache");
    });
  });
});
