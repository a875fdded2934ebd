import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, profileEvent, useHarness } from "../harness/index.mjs";
import { addressOf, applicationEvent, bountyEvent, waitForTexts } from "./fixtures.mjs";
import { shortNpubOf } from "./names.mjs";

const harness = useHarness();

const alice = makeUser();
const bob = makeUser();
const carol = makeUser(); // no profile
const hunters = [makeUser(), makeUser(), makeUser()];

const now = nowSeconds();
const fresh = bountyEvent(alice, {
  d: "relay",
  title: "Fix the relay",
  reward: "21000",
  topic: "bitcoin",
  created_at: now - 30,
});
const docs = bountyEvent(bob, {
  d: "docs",
  title: "Write docs",
  reward: "1234567",
  topic: "nostr",
  created_at: now - 100 * 60,
});
const logo = bountyEvent(carol, {
  d: "logo",
  title: "Design a logo",
  reward: null,
  topic: "bitcoin",
  created_at: now - 3 * 86400,
});
const done = bountyEvent(alice, { d: "done", title: "Already paid", status: "complete", created_at: now - 60 });
const old = bountyEvent(bob, { d: "old", title: "Old one", reward: "5", topic: "art", created_at: now - 50 * 86400 });

describe("home list", () => {
  before(async () => {
    await harness.relay.publish(
      profileEvent(alice, { name: "Alice", picture: "https://img.example/alice.png" }),
      profileEvent(bob, { name: "Bob", picture: "" }),
      fresh,
      docs,
      logo,
      done,
      old,
      applicationEvent(hunters[0], fresh),
      applicationEvent(hunters[1], fresh, { status: "submitted", content: "done" }),
      applicationEvent(hunters[2], logo),
    );
  });

  it("lists open bounties newest first with author, reward, age and hunters, batching lookups", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/");
    assert.equal(
      await page.evaluate(() => navigator.language),
      "en-US",
      "rewards below are written with en-US grouping",
    );

    await waitForTexts(page, "bounty-title", ["Fix the relay", "Write docs", "Design a logo", "Old one"], assert);
    await waitForTexts(page, "author-name", ["Alice", "Bob", shortNpubOf(carol), "Bob"], assert);
    await waitForTexts(page, "reward", ["21,000", "1,234,567", "0", "5"], assert);
    await waitForTexts(page, "bounty-age", ["a few seconds ago", "2 hours ago", "3 days ago", "2 months ago"], assert);
    await waitForTexts(page, "hunter-count", ["2", "0", "1", "0"], assert);

    const pictures = await page
      .locator('[data-testid="bounty-card"] img')
      .evaluateAll((imgs) => imgs.map((i) => (i.dataset.avatar === "drawn" ? "drawn" : i.getAttribute("src"))));
    assert.deepEqual(
      pictures,
      ["https://img.example/alice.png", "drawn", "drawn", "drawn"],
      "empty or no picture: the drawn avatar",
    );
    assert.deepEqual(session.traffic.outside, ["https://img.example/alice.png"]);

    const countReqs = session.traffic.reqsForKinds([30051]);
    assert.equal(countReqs.length, 1, "one query counts the applications of every card");
    assert.deepEqual([...countReqs[0][0]["#a"]].sort(), [fresh, docs, logo, old].map(addressOf).sort());
    const profileReqs = session.traffic.reqsForKinds([0]);
    assert.equal(profileReqs.length, 1, "one query fetches the profiles of every card");
    assert.deepEqual([...profileReqs[0][0].authors].sort(), [alice, bob, carol].map((u) => u.pubkey).sort());

    const links = await page
      .getByTestId("bounty-card")
      .evaluateAll((cards) => cards.map((c) => c.getAttribute("href")));
    assert.ok(links.every((href) => href.startsWith("/b/naddr1")));
  });

  it("tells when nothing older exists and leaves the list as it was", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/");
    await waitForTexts(page, "bounty-title", ["Fix the relay", "Write docs", "Design a logo", "Old one"], assert);

    await page.getByRole("button", { name: "more" }).click();
    await page.getByText("There are no more bounties to display at this time.").waitFor();
    await page.getByRole("button", { name: "Dismiss" }).click();
    await page.getByText("There are no more bounties to display at this time.").waitFor({ state: "hidden" });
    await waitForTexts(page, "bounty-title", ["Fix the relay", "Write docs", "Design a logo", "Old one"], assert);
  });

  it("offers topics only to a signed-in user and lists one topic's open bounties", async () => {
    const signedOut = await harness.session({ user: makeUser() });
    const outPage = await signedOut.open("/");
    await outPage.getByTestId("bounty-card").first().waitFor();
    assert.equal(await outPage.getByRole("heading", { name: "Bounties" }).count(), 0);
    assert.equal(await outPage.getByRole("combobox").count(), 0);

    const user = makeUser();
    const session = await harness.session({ user, signedIn: true });
    const page = await session.open("/");
    await page.getByRole("heading", { name: "Bounties" }).waitFor();
    const select = page.getByRole("combobox", { name: "Topic" });
    assert.equal((await select.textContent()).trim(), "Select tag");

    await select.click();
    await page.getByRole("option", { name: "bitcoin", exact: true }).click();
    await page.waitForURL((url) => url.pathname === "/tag/bitcoin");
    await waitForTexts(page, "bounty-title", ["Fix the relay", "Design a logo"], assert);
    assert.equal((await select.textContent()).trim(), "bitcoin");
    const topicReq = session.traffic.reqsForKinds([30050]).at(-1)[0];
    assert.deepEqual(topicReq["#t"], ["bitcoin"]);
    assert.deepEqual(topicReq["#s"], ["open"]);

    await select.click();
    await page.getByRole("option", { name: "all", exact: true }).click();
    await page.waitForURL((url) => url.pathname === "/");
    await waitForTexts(page, "bounty-title", ["Fix the relay", "Write docs", "Design a logo", "Old one"], assert);
    assert.equal((await page.getByRole("combobox", { name: "Topic" }).textContent()).trim(), "all");
  });
});
