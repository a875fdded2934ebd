import { describe, it, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:net";
import { makeUser, nowSeconds, profileEvent, startRelay, useHarness, waitUntil } from "../harness/index.mjs";
import { bountyEvent, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();

const author = makeUser();
const now = nowSeconds();

// An address on which nothing listens: connections are refused at once.
async function closedPortUrl() {
  const server = createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return `ws://127.0.0.1:${port}`;
}

const relayRecord = (relays) =>
  JSON.stringify({ state: { subscribeRelays: relays, publishRelays: relays }, version: 0 });

describe("relays that cannot be reached", () => {
  let dead;
  let empty;
  before(async () => {
    dead = await closedPortUrl();
    empty = await startRelay();
    await harness.relay.publish(
      profileEvent(author, { name: "Reachable Rita" }),
      bountyEvent(author, { d: "up", title: "Bounty on the live relay", created_at: now - 60 }),
    );
  });
  after(() => empty.close());

  it("says no relay could be reached, where a relay that answered with nothing shows the empty board", async () => {
    const offline = await harness.session({ user: makeUser(), relayRecord: relayRecord([dead]) });
    const page = await offline.open("/");
    await page.getByText("Couldn't reach any relay").waitFor();
    assert.equal(await page.getByText("No bounties found").count(), 0);

    await page.getByRole("button", { name: "Show relays" }).click();
    const sheet = page.getByRole("dialog", { name: "Relays" });
    const status = sheet.getByRole("region", { name: "Read from" }).getByTestId("relay-status");
    assert.equal(await status.getAttribute("data-state"), "failed");
    assert.match(await status.innerText(), /^Failed: \S/, "the reason is given");

    const answered = await harness.session({ user: makeUser(), relayRecord: relayRecord([empty.url]) });
    const emptyPage = await answered.open("/");
    await emptyPage.getByText("There are no bounties to display at this time.").waitFor();
    assert.equal(await emptyPage.getByText("Couldn't reach any relay").count(), 0);
  });

  it("shows each relay's state in the sheet, live: one connected, one refused", async () => {
    const session = await harness.session({ user: makeUser(), relayRecord: relayRecord([harness.relay.url, dead]) });
    const page = await session.open("/");
    await waitForTexts(page, "bounty-title", ["Bounty on the live relay"], assert);
    // Signed out: the header's settings entry leads to the relay lists.
    await page.getByRole("link", { name: "Settings" }).click();
    const read = page.getByRole("region", { name: "Read from" });
    const stateOf = (url) => read.getByRole("listitem").filter({ hasText: url }).getByTestId("relay-status");
    await page.waitForFunction(
      ([up, down]) => up.dataset.state === "connected" && down.dataset.state === "failed",
      [await stateOf(harness.relay.url).elementHandle(), await stateOf(dead).elementHandle()],
    );
    assert.equal(await stateOf(harness.relay.url).innerText(), "Connected");

    // A relay added now has not been asked anything yet.
    await read.getByRole("textbox").fill(empty.url);
    await read.getByRole("button", { name: "Add" }).click();
    assert.equal(await stateOf(empty.url).innerText(), "Not connected");
  });
});

describe("profiles of a list", () => {
  let slow;
  before(async () => {
    slow = await startRelay();
    // Connected but silent: every list and profile query waits for it until the pool gives up.
    slow.hold(() => true);
    const authors = [makeUser(), makeUser(), makeUser()];
    await harness.relay.publish(
      ...authors.map((user, i) => profileEvent(user, { name: `Author ${i}` })),
      ...authors.map((user, i) =>
        bountyEvent(user, { d: `early-${i}`, title: `Early ${i}`, topic: "early", created_at: now - i }),
      ),
    );
  });
  after(() => slow.close());

  it("are asked for as the bounties arrive, before the list query ends, in one query", async () => {
    const session = await harness.session({
      user: makeUser(),
      relayRecord: relayRecord([harness.relay.url, slow.url]),
    });
    const page = await session.open("/tag/early");
    // One kind-0 REQ per relay while the silent relay still holds the list query.
    const profileReqs = await waitUntil(
      () => session.traffic.reqsForKinds([0]).length > 0 && session.traffic.reqsForKinds([0]),
      {
        what: "the profile query",
      },
    );
    assert.equal(await page.getByTestId("list-waiting").count(), 1, "the list query has not ended yet");

    await waitForTexts(page, "author-name", ["Author 0", "Author 1", "Author 2"], assert);
    const reqs = session.traffic.reqsForKinds([0]);
    assert.equal(reqs.length, 2, "one profile query, sent to each of the two relays");
    assert.deepEqual(reqs[0], reqs[1]);
    assert.equal(profileReqs[0][0].authors.length, 3);
  });
});
