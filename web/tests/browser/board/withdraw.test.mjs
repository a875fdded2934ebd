// Withdrawing a bounty: the confirmation, the deletion request the page
// publishes, every cached list and the bounty page afterwards, and how a
// reader treats a request that a relay keeps beside the bounty it names.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, signAs, useHarness } from "../harness/index.mjs";
import { addressOf, applicationEvent, bountyEvent, naddrOf, waitForListLoaded, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();
const WITHDRAWN = "This bounty was withdrawn by its author.";

const deletionOf = (author, bounty, created_at = nowSeconds()) =>
  signAs(author, {
    kind: 5,
    created_at,
    tags: [
      ["e", bounty.id],
      ["a", addressOf(bounty)],
      ["k", "30050"],
    ],
  });
const listQueries = (session) =>
  session.traffic
    .loadsForKinds([30050])
    .filter((filters) => filters[0]["#s"] !== undefined || (filters[0].authors && !filters[0]["#d"]));

async function openMenu(page) {
  await page.getByRole("button", { name: "Bounty options" }).click();
  return page.getByRole("menu");
}

async function chooseTopic(page, topic) {
  await page.getByRole("combobox", { name: "Topic" }).click();
  await page.getByRole("option", { name: topic, exact: true }).click();
  await page.waitForURL((url) => url.pathname === `/tag/${topic}`);
}

describe("withdrawing a bounty", () => {
  it("asks first, publishes a deletion request naming id, address and kind, and every list drops the bounty", async () => {
    const poster = makeUser();
    const mine = bountyEvent(poster, {
      d: "withdraw-me",
      title: "Withdraw me",
      topic: "art",
      created_at: nowSeconds() - 60,
    });
    const other = bountyEvent(makeUser(), {
      d: "stays",
      title: "Stays listed",
      topic: "art",
      created_at: nowSeconds() - 120,
    });
    await harness.relay.publish(mine, other);
    const session = await harness.session({ user: poster, signedIn: true });
    const page = await session.open("/");
    await waitForTexts(page, "bounty-title", ["Withdraw me", "Stays listed"], assert);
    await chooseTopic(page, "art");
    await waitForTexts(page, "bounty-title", ["Withdraw me", "Stays listed"], assert);
    await page.getByTestId("bounty-card").filter({ hasText: "Withdraw me" }).click();
    await page.getByTestId("bounty-heading").filter({ hasText: "Withdraw me" }).waitFor();

    await (await openMenu(page)).getByRole("menuitem", { name: "Delete Bounty" }).click();
    const dialog = page.getByRole("dialog", { name: "Withdraw this bounty?" });
    assert.match(await dialog.textContent(), /Relays may keep copies/);
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await dialog.waitFor({ state: "hidden" });
    assert.equal(session.traffic.published().filter((e) => e.kind === 5).length, 0, "Cancel publishes nothing");

    await (await openMenu(page)).getByRole("menuitem", { name: "Delete Bounty" }).click();
    const asked = listQueries(session).length;
    await dialog.getByRole("button", { name: "Withdraw Bounty" }).click();
    await page.getByText(WITHDRAWN, { exact: true }).waitFor();
    const [request] = session.traffic.published().filter((e) => e.kind === 5);
    assert.equal(request.pubkey, poster.pubkey);
    assert.deepEqual(request.tags, [
      ["e", mine.id],
      ["a", addressOf(mine)],
      ["k", "30050"],
    ]);
    assert.ok(request.created_at >= mine.created_at);

    await page.getByRole("link", { name: "Back to all Bounties" }).click();
    await waitForTexts(page, "bounty-title", ["Stays listed"], assert);
    await chooseTopic(page, "art");
    await waitForTexts(page, "bounty-title", ["Stays listed"], assert);
    assert.equal(listQueries(session).length, asked, "the lists came from the cache");

    // A fresh start reads the request back: the relay dropped the bounty but kept the request.
    const fresh = await session.open(`/b/${naddrOf(mine)}`);
    await fresh.getByText(WITHDRAWN, { exact: true }).waitFor();
  });

  it("offers 'Edit Bounty' and 'Delete Bounty' only to the author of an open bounty", async () => {
    const poster = makeUser();
    const open = bountyEvent(poster, { d: "menu-open", title: "Menu open" });
    const done = bountyEvent(poster, { d: "menu-done", title: "Menu done", status: "complete" });
    await harness.relay.publish(open, done);
    const cases = [
      { viewer: poster, bounty: open, items: ["Edit Bounty", "Delete Bounty"] },
      { viewer: poster, bounty: done, items: [] },
      { viewer: makeUser(), bounty: open, items: [] },
    ];
    for (const { viewer, bounty, items } of cases) {
      const session = await harness.session({ user: viewer, signedIn: true });
      const page = await session.open(`/b/${naddrOf(bounty)}`);
      await page.getByTestId("bounty-heading").waitFor();
      const menu = await openMenu(page);
      const offered = (await menu.getByRole("menuitem").allTextContents()).filter((text) => /Bounty$/.test(text));
      assert.deepEqual(
        offered,
        items,
        `${bounty.tags[1][1]} seen by ${viewer === poster ? "its author" : "someone else"}`,
      );
      await session.close();
    }
  });
});

describe("reading deletion requests", () => {
  it("hides a bounty whose author's request a relay serves beside the bounty, and honours no one else's", async () => {
    const poster = makeUser();
    const now = nowSeconds();
    const kept = bountyEvent(poster, { d: "kept", title: "Kept by the relay", topic: "nostr", created_at: now - 30 });
    const foreign = bountyEvent(poster, {
      d: "foreign",
      title: "Deleted by a stranger",
      topic: "nostr",
      created_at: now - 40,
    });
    const rewritten = bountyEvent(poster, {
      d: "rewritten",
      title: "Written after the request",
      topic: "nostr",
      created_at: now - 50,
    });
    const applied = applicationEvent(makeUser(), kept, { created_at: now - 20 });
    await harness.relay.publish(kept, foreign, rewritten, applied);
    // A relay that does not act on requests: it serves both the request and the bounty.
    await harness.relay.keep(
      deletionOf(poster, kept),
      deletionOf(makeUser(), foreign),
      // Covers the versions up to its own time only: the newer version stays.
      signAs(poster, {
        kind: 5,
        created_at: now - 60,
        tags: [
          ["a", addressOf(rewritten)],
          ["k", "30050"],
        ],
      }),
    );
    const expected = ["Deleted by a stranger", "Written after the request"];

    const reader = await harness.session({ user: makeUser(), signedIn: true });
    const home = await reader.open("/");
    // Other tests' bounties share the home list: read it once it is complete.
    await home.getByTestId("bounty-title").filter({ hasText: "Written after the request" }).waitFor();
    await waitForListLoaded(home);
    const listed = await home.getByTestId("bounty-title").allTextContents();
    assert.ok(listed.includes("Deleted by a stranger"));
    assert.ok(!listed.includes("Kept by the relay"));
    // The withdrawals came in the list's own REQ.
    const homeReqs = reader.traffic.reqs().filter((filters) => filters.some((f) => f.kinds?.includes(5)));
    assert.equal(homeReqs.length, 1);
    assert.deepEqual(homeReqs[0][0]["#s"], ["open"]);
    await chooseTopic(home, "nostr");
    await waitForTexts(home, "bounty-title", expected, assert);

    const authorPage = await reader.open(`/u/${poster.npub}`);
    await waitForTexts(authorPage, "bounty-title", expected, assert);
    const page = await reader.open(`/b/${naddrOf(kept)}`);
    await page.getByText(WITHDRAWN, { exact: true }).waitFor();
  });
});
