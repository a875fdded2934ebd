import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, profileEvent, useHarness } from "../harness/index.mjs";
import { applicationEvent, bountyEvent, waitForTexts } from "./fixtures.mjs";
import { makePayable } from "./payable-hunter.mjs";

const harness = useHarness();

const poster = makeUser();
const hunter = makeUser();
const now = nowSeconds();

const open = bountyEvent(poster, { d: "tab-open", title: "Still open", reward: "21000", created_at: now - 900 });
const asApplied = bountyEvent(poster, {
  d: "tab-done",
  title: "Finished since",
  reward: "5000",
  created_at: now - 800,
});
// The same bounty completed after the hunter applied: the tab shows it as it stands now.
const completed = bountyEvent(poster, {
  d: "tab-done",
  title: "Finished since",
  reward: "5000",
  status: "complete",
  created_at: now - 100,
});
const gone = bountyEvent(poster, { d: "tab-gone", title: "Never on the relay", created_at: now - 700 });

const rows = (page) => page.getByTestId("applied-bounty");
const tab = (page, name) => page.getByRole("tab", { name, exact: true });
// The tab's own query: the user's applications, named by author only.
const tabQueries = (session) =>
  session.traffic
    .reqsForKinds([30051])
    .filter((filters) => filters.some((f) => f.authors?.includes(hunter.pubkey) && !f["#a"])).length;

describe("the viewer's applications tab", () => {
  before(async () => {
    await harness.relay.publish(
      profileEvent(hunter, { name: "Hunter" }, now - 1000),
      open,
      asApplied,
      completed,
      applicationEvent(hunter, gone, { created_at: now - 300 }),
      applicationEvent(hunter, asApplied, { status: "submitted", content: "Done it", created_at: now - 200 }),
      applicationEvent(hunter, open, { created_at: now - 60 }),
    );
  });

  it("lists the bounties applied to, newest application first, with each bounty's title, reward and status now", async () => {
    const session = await harness.session({ user: hunter, signedIn: true });
    const page = await session.open(`/u/${hunter.npub}`);
    await tab(page, "Bounties").waitFor();
    await tab(page, "Applications").click();

    await waitForTexts(
      page,
      "applied-bounty-title",
      ["Still open", "Finished since", "Bounty not found on your relays"],
      assert,
    );
    await waitForTexts(page, "applied-bounty-status", ["Open", "Complete"], assert);
    assert.deepEqual(
      (await rows(page).getByTestId("reward").allTextContents()).map((text) => text.trim()),
      ["21,000", "5,000"],
    );
    const labels = await rows(page).allTextContents();
    assert.match(labels[0], /Interested/);
    assert.match(labels[1], /Solution submitted/);
  });

  it("follows a solution handed in from this window without asking again", async () => {
    const session = await harness.session({ user: hunter, signedIn: true });
    await makePayable(harness, session, hunter, { name: "Hunter" });
    const page = await session.open(`/u/${hunter.npub}?tab=applications`);
    await waitForTexts(
      page,
      "applied-bounty-title",
      ["Still open", "Finished since", "Bounty not found on your relays"],
      assert,
    );
    const asked = tabQueries(session);

    await rows(page).filter({ hasText: "Still open" }).click();
    await page.getByTestId("bounty-actions").getByRole("button", { name: "Submit Solution" }).click();
    const dialog = page.getByRole("dialog", { name: "Submit Solution" });
    await dialog.getByLabel("Message").fill("Here it is");
    await dialog.getByRole("button", { name: "Submit", exact: true }).click();
    await dialog.waitFor({ state: "hidden" });
    await page.goBack();

    await rows(page).filter({ hasText: "Still open" }).filter({ hasText: "Solution submitted" }).waitFor();
    await waitForTexts(
      page,
      "applied-bounty-title",
      ["Still open", "Finished since", "Bounty not found on your relays"],
      assert,
    );
    assert.equal(tabQueries(session), asked);
  });

  it("is not offered on someone else's page", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await session.open(`/u/${hunter.npub}`);
    await page.getByTestId("profile-name").filter({ hasText: "Hunter" }).waitFor();
    assert.equal(await tab(page, "Applications").count(), 0);
    assert.equal(tabQueries(session), 0);
  });
});
