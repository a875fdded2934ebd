import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, profileEvent, signAs, useHarness, waitUntil } from "../harness/index.mjs";
import { addressOf, applicationEvent, bountyEvent, naddrOf, waitForTexts, zapReceipt } from "./fixtures.mjs";
import { makePayable } from "./payable-hunter.mjs";

const harness = useHarness();

const poster = makeUser();
const now = nowSeconds();

const dOf = (event) => event.tags.find((tag) => tag[0] === "d")[1];
const bountyCard = (page, title) => page.getByTestId("bounty-card").filter({ hasText: title });
const applicationCard = (page, content) => page.getByTestId("application-card").filter({ hasText: content });
const applyButton = (page, name) => page.getByTestId("bounty-actions").getByRole("button", { name, exact: true });
// The cards' batched count lookup: applications by bounty address, no page size.
const hunterCount = (page, title) => bountyCard(page, title).getByTestId("hunter-count");
async function waitForCount(page, title, count) {
  await waitUntil(async () => (await hunterCount(page, title).textContent()) === count, {
    what: `${count} hunters on "${title}"`,
  });
}
const countLookups = (session) =>
  session.traffic.reqsForKinds([30051]).filter((filters) => filters.some((f) => f["#a"] && f.limit === undefined))
    .length;

async function menuItems(page, content) {
  await applicationCard(page, content).getByRole("button", { name: "Application options" }).click();
  const items = await page.getByRole("menuitem").allTextContents();
  await page.keyboard.press("Escape");
  return items;
}

describe("withdrawing an application", () => {
  before(async () => {
    await harness.relay.publish(profileEvent(poster, { name: "Poster" }));
  });

  it("asks first, sends a deletion with e, a and k, and the card leaves the list and the count at once; applying again counts again", async () => {
    const [hunter, rival] = [makeUser(), makeUser()];
    const bounty = bountyEvent(poster, { d: "withdraw-me", title: "Withdraw from me", created_at: now - 100 });
    const mine = applicationEvent(hunter, bounty, { status: "submitted", content: "Mine", created_at: now - 60 });
    await harness.relay.publish(
      bounty,
      mine,
      applicationEvent(rival, bounty, { content: "Theirs", created_at: now - 50 }),
    );
    const session = await harness.session({ user: hunter, signedIn: true });
    await makePayable(harness, session, hunter);
    const page = await session.open("/");
    await waitForCount(page, "Withdraw from me", "2");
    const lookups = countLookups(session);

    await bountyCard(page, "Withdraw from me").click();
    // The header may still reflow (the apply button settles) as the tab is pressed: press until it opens.
    await waitUntil(
      async () => {
        await page.getByRole("link", { name: "2 Hunters" }).click();
        return new URL(page.url()).searchParams.get("tab") === "applications";
      },
      { what: "the applications tab" },
    );
    await waitForTexts(page, "application-content", ["Theirs", "Mine"], assert);
    assert.ok(!(await menuItems(page, "Theirs")).includes("Delete"), "only the author may withdraw");
    await waitUntil(async () => (await menuItems(page, "Mine")).includes("Delete"), {
      what: "'Delete' once the receipts are known",
    });

    await applicationCard(page, "Mine").getByRole("button", { name: "Application options" }).click();
    await page.getByRole("menuitem", { name: "Delete" }).click();
    const confirm = page.getByRole("dialog", { name: "Withdraw this application?" });
    await confirm.getByText("some may keep copies", { exact: false }).waitFor();
    await confirm.getByRole("button", { name: "Withdraw Application" }).click();
    await confirm.waitFor({ state: "hidden" });

    await waitForTexts(page, "application-content", ["Theirs"], assert);
    await page.getByRole("link", { name: "1 Hunters" }).waitFor();
    await applyButton(page, "I'm Interested").waitFor();
    // What the page sent, exactly.
    const [deletion] = session.traffic.published().filter((event) => event.kind === 5);
    assert.deepEqual(deletion.tags, [
      ["e", mine.id],
      ["a", `30051:${hunter.pubkey}:${dOf(mine)}`],
      ["k", "30051"],
    ]);
    assert.ok(deletion.created_at >= mine.created_at);
    assert.deepEqual(await harness.relay.query({ ids: [mine.id] }), [], "the relay applied it");

    await page.getByRole("link", { name: "Back to all Bounties" }).click();
    await waitForCount(page, "Withdraw from me", "1");

    // Applying again: later than the withdrawal, so it is not covered by it.
    await bountyCard(page, "Withdraw from me").click();
    await applyButton(page, "I'm Interested").click();
    await applyButton(page, "Submit Solution").waitFor();
    const [again] = await harness.relay.query({ kinds: [30051], authors: [hunter.pubkey] });
    assert.ok(again.created_at > deletion.created_at);
    await page.getByRole("link", { name: "Back to all Bounties" }).click();
    await waitForCount(page, "Withdraw from me", "2");
    assert.equal(countLookups(session), lookups, "the counts followed without a new query");

    // A fresh page reads the same from the relay.
    const fresh = await session.open(`/b/${naddrOf(bounty)}?tab=applications`);
    await waitForTexts(fresh, "application-content", ["", "Theirs"], assert);
  });

  it("a paid application offers no 'Delete'", async () => {
    const hunter = makeUser();
    const bounty = bountyEvent(poster, { d: "paid-one", title: "Paid one", created_at: now - 90 });
    const paid = applicationEvent(hunter, bounty, { status: "submitted", content: "Paid work", created_at: now - 60 });
    await harness.relay.publish(bounty, paid, zapReceipt(makeUser(), poster, paid, now - 30));
    const session = await harness.session({ user: hunter, signedIn: true });
    const page = await session.open(`/b/${naddrOf(bounty)}?tab=applications`);
    await applicationCard(page, "Paid work").getByText("Paid", { exact: true }).waitFor();
    const items = await menuItems(page, "Paid work");
    assert.ok(items.includes("View Raw") && !items.includes("Delete"), `no 'Delete' for a paid application: ${items}`);
  });

  it("reads deletions: an application its author withdrew is not listed though a relay keeps it; a stranger's request counts for nothing", async () => {
    const [hunter, other, stranger] = [makeUser(), makeUser(), makeUser()];
    const bounty = bountyEvent(poster, { d: "kept-copies", title: "Kept copies", created_at: now - 80 });
    const withdrawn = applicationEvent(hunter, bounty, { content: "Withdrawn", created_at: now - 60 });
    const standing = applicationEvent(other, bounty, { content: "Standing", created_at: now - 50 });
    const request = (author, target) =>
      signAs(author, {
        kind: 5,
        created_at: now - 40,
        tags: [
          ["e", target.id],
          ["k", "30051"],
        ],
      });
    await harness.relay.keep(bounty, withdrawn, standing, request(hunter, withdrawn), request(stranger, standing));
    assert.equal(
      (await harness.relay.query({ kinds: [30051], "#a": [addressOf(bounty)] })).length,
      2,
      "the relay holds both",
    );

    const session = await harness.session({ user: makeUser() });
    const page = await session.open(`/b/${naddrOf(bounty)}?tab=applications`);
    await waitForTexts(page, "application-content", ["Standing"], assert);
    await page.getByRole("link", { name: "1 Hunters" }).waitFor();

    // Its author is offered to apply afresh, not to go on with the withdrawn one.
    const own = await (
      await harness.session({ user: hunter, signedIn: true })
    ).open(`/b/${naddrOf(bounty)}?tab=applications`);
    await waitForTexts(own, "application-content", ["Standing"], assert);
    await applyButton(own, "I'm Interested").waitFor();
  });
});
