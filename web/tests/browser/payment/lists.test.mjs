// After the reward is paid and the bounty completed, every list the page has
// cached follows at once: the bounty leaves the open lists (home, topic)
// without the relays being asked again.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, useHarness, waitUntil } from "../harness/index.mjs";
import { bountyEvent, waitForTexts } from "../board/fixtures.mjs";
import { payingWorld } from "./fixtures.mjs";

const harness = useHarness();

// The REQs of the bounty lists (home, topic, an author's), not of one bounty.
const listQueries = (session) =>
  session.traffic
    .loadsForKinds([30050])
    .filter((filters) => filters[0]["#s"] !== undefined || (filters[0].authors && !filters[0]["#d"]));

describe("lists after a completion", () => {
  it("drops the completed bounty from the cached home and topic lists at once", async () => {
    const other = bountyEvent(makeUser(), {
      d: "still-open",
      title: "Still open",
      topic: "bitcoin",
      created_at: nowSeconds() - 900,
    });
    await harness.relay.publish(other);
    const world = await payingWorld(harness);
    const page = (world.page = await world.session.open("/"));
    await waitForTexts(page, "bounty-title", ["Pay me", "Still open"], assert);
    const select = page.getByRole("combobox", { name: "Topic" });
    await select.click();
    await page.getByRole("option", { name: "bitcoin", exact: true }).click();
    await page.waitForURL((url) => url.pathname === "/tag/bitcoin");
    await waitForTexts(page, "bounty-title", ["Pay me", "Still open"], assert);

    await page.getByTestId("bounty-card").filter({ hasText: "Pay me" }).click();
    await page.getByTestId("bounty-heading").filter({ hasText: "Pay me" }).waitFor();
    await page.getByRole("link", { name: /^\d+ Hunters?$/ }).click();
    await page.getByText("Done", { exact: true }).waitFor();
    await world.acceptAndPay();
    await waitUntil(async () => (await world.statusOnRelay()) === "complete", {
      what: "the completed bounty on the relay",
    });
    await page.getByTestId("status-badge").filter({ hasText: "Complete" }).waitFor();
    const asked = listQueries(world.session).length;

    await page.getByRole("link", { name: "Back to all Bounties" }).click();
    await page.waitForURL((url) => url.pathname === "/");
    await waitForTexts(page, "bounty-title", ["Still open"], assert);
    await select.click();
    await page.getByRole("option", { name: "bitcoin", exact: true }).click();
    await page.waitForURL((url) => url.pathname === "/tag/bitcoin");
    await waitForTexts(page, "bounty-title", ["Still open"], assert);
    assert.equal(listQueries(world.session).length, asked, "the lists came from the cache");

    // The author's list holds it as complete.
    const fresh = await world.session.open(`/u/${world.poster.npub}`);
    const card = fresh.getByTestId("bounty-card").filter({ hasText: "Pay me" });
    await card.getByTestId("status-badge").filter({ hasText: "Complete" }).waitFor();
  });
});
