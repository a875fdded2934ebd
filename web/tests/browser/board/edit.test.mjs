// Editing a bounty: the form filled with it, the replacement the page
// publishes (same "d", tags in place, later created_at), the page and the
// cached lists showing it, and the reward fixed once someone applied.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, signAs, useHarness, waitUntil } from "../harness/index.mjs";
import { applicationEvent, naddrOf, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();

const TAGS = (d, title, reward) => [
  ["d", d],
  ["title", title],
  ["s", "open"],
  ["reward", reward],
  ["c", "BTC"],
  ["t", "bitcoin"],
  ["client", "another program"],
];
const postedBounty = (poster, d, created_at = nowSeconds() - 60) =>
  signAs(poster, { kind: 30050, content: "Old description", created_at, tags: TAGS(d, "Old title", "1000") });
const versions = (poster, d) => harness.relay.query({ kinds: [30050], authors: [poster.pubkey], "#d": [d] });

const formValues = (page) =>
  page.evaluate(() => ({
    title: document.getElementById("title").value,
    description: document.getElementById("description").value,
    tag: document.getElementById("tag").textContent,
    reward: document.getElementById("reward").value,
  }));

async function openEdit(page) {
  await page.getByRole("button", { name: "Bounty options" }).click();
  await page.getByRole("menuitem", { name: "Edit Bounty" }).click();
  await page.getByRole("heading", { name: "Edit Bounty" }).waitFor();
}

describe("editing a bounty", () => {
  it("fills the form, publishes a replacement with the same d and tags in place, and the page and lists show it", async () => {
    const poster = makeUser();
    const bounty = postedBounty(poster, "edit-me");
    await harness.relay.publish(bounty);
    const session = await harness.session({ user: poster, signedIn: true });
    const page = await session.open("/");
    await page.getByTestId("bounty-card").filter({ hasText: "Old title" }).click();
    await page.getByTestId("bounty-heading").filter({ hasText: "Old title" }).waitFor();
    await openEdit(page);
    assert.match(new URL(page.url()).pathname, /^\/edit\/naddr1/);
    // Editable once the lookup found no application.
    await waitUntil(() => page.getByLabel("Reward").isEnabled(), { what: "an editable reward" });
    assert.deepEqual(await formValues(page), {
      title: "Old title",
      description: "Old description",
      tag: "bitcoin",
      reward: "1000",
    });
    assert.equal(await page.getByRole("checkbox", { name: "Post Social Note" }).count(), 0);

    await page.getByLabel("Title").fill("New title");
    await page.getByLabel("Reward").fill("2000");
    await page.getByRole("button", { name: "Save Changes" }).click();
    await page.getByTestId("bounty-heading").filter({ hasText: "New title" }).waitFor();
    assert.equal((await page.getByTestId("reward").first().textContent()).trim(), "2,000");

    const [stored] = await versions(poster, "edit-me");
    assert.deepEqual(stored.tags, TAGS("edit-me", "New title", "2000"));
    assert.equal(stored.content, "Old description");
    assert.ok(stored.created_at > bounty.created_at, "later than the version it replaces");
    assert.equal(session.traffic.published().filter((e) => e.kind === 30050).length, 1);

    const asked = session.traffic.loadsForKinds([30050]).filter((filters) => filters[0]["#s"]).length;
    await page.getByRole("link", { name: "Back to all Bounties" }).click();
    await waitForTexts(page, "bounty-title", ["New title"], assert);
    assert.equal(
      session.traffic.loadsForKinds([30050]).filter((filters) => filters[0]["#s"]).length,
      asked,
      "the list came from the cache",
    );
  });

  it("locks the reward once someone applied, says why, and keeps the reward tag as it was", async () => {
    const poster = makeUser();
    const bounty = postedBounty(poster, "applied-to");
    await harness.relay.publish(bounty, applicationEvent(makeUser(), bounty, { created_at: nowSeconds() - 30 }));
    const session = await harness.session({ user: poster, signedIn: true });
    const page = await session.open(`/edit/${naddrOf(bounty)}`);
    await page.getByText("The reward can no longer change: a hunter has applied to this bounty.").waitFor();
    assert.equal(await page.getByLabel("Reward").isDisabled(), true);
    assert.equal(await page.getByLabel("Reward").inputValue(), "1000");

    await page.getByLabel("Title").fill("Clearer title");
    await page.getByRole("button", { name: "Save Changes" }).click();
    await page.getByTestId("bounty-heading").filter({ hasText: "Clearer title" }).waitFor();
    const [stored] = await versions(poster, "applied-to");
    assert.deepEqual(stored.tags, TAGS("applied-to", "Clearer title", "1000"));
  });

  it("refuses to edit another author's bounty", async () => {
    const bounty = postedBounty(makeUser(), "not-yours");
    await harness.relay.publish(bounty);
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await session.open(`/edit/${naddrOf(bounty)}`);
    await page.getByText("Only the bounty's author can edit it.").waitFor();
    assert.equal(await page.getByRole("button", { name: "Save Changes" }).count(), 0);
  });
});
