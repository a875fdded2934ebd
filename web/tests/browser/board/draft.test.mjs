// Unsaved work in the bounty form: the draft kept across a reload (one for a
// new bounty, one per edited bounty), the question before leaving with it,
// the draft dropped once published; and when typing re-checks the fields.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, useHarness } from "../harness/index.mjs";
import { bountyEvent, naddrOf } from "./fixtures.mjs";

const harness = useHarness();

const title = (page) => page.getByLabel("Title");
const reward = (page) => page.getByLabel("Reward");
const leaveDialog = (page) => page.getByRole("dialog", { name: "Discard your changes?" });
const messages = (page) => page.locator('[id$="-message"]').allTextContents();

async function openCreate(page) {
  await page.getByRole("link", { name: "Bounty", exact: true }).click();
  await page.getByRole("heading", { name: "Create Bounty" }).waitFor();
}

// Types as a person does (the page then counts as used, so leaving it may ask).
async function typeInto(locator, text) {
  await locator.click();
  await locator.page().keyboard.press("ControlOrMeta+A");
  await locator.page().keyboard.type(text);
}

// Reloads, answering the browser's own question before leaving; returns whether it was asked.
async function reload(page) {
  let asked = false;
  const answer = (dialog) => {
    asked ||= dialog.type() === "beforeunload";
    void dialog.accept();
  };
  page.on("dialog", answer);
  await page.reload();
  page.off("dialog", answer);
  return asked;
}

describe("the bounty form's draft", () => {
  it("survives a reload, asks before in-app leaving, and Discard drops it", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await session.open("/");
    await openCreate(page);
    await typeInto(title(page), "Half-written bounty");
    await typeInto(reward(page), "4321");

    assert.equal(await reload(page), true, "closing or reloading asks first");
    await page.getByRole("heading", { name: "Create Bounty" }).waitFor();
    assert.equal(await title(page).inputValue(), "Half-written bounty");
    assert.equal(await reward(page).inputValue(), "4321");

    await page.getByRole("link", { name: "Bantrel" }).click();
    await leaveDialog(page).getByRole("button", { name: "Keep Editing" }).click();
    assert.equal(new URL(page.url()).pathname, "/create");
    assert.equal(await title(page).inputValue(), "Half-written bounty");

    await page.getByRole("link", { name: "Bantrel" }).click();
    await leaveDialog(page).getByRole("button", { name: "Discard" }).click();
    await page.waitForURL((url) => url.pathname === "/");
    await openCreate(page);
    assert.equal(await title(page).inputValue(), "");
    // Nothing typed: leaving does not ask.
    await page.getByRole("link", { name: "Bantrel" }).click();
    await page.waitForURL((url) => url.pathname === "/");
  });

  it("keeps one draft per edited bounty, apart from the new bounty's", async () => {
    const poster = makeUser();
    const first = bountyEvent(poster, { d: "draft-one", title: "First bounty", created_at: nowSeconds() - 60 });
    const second = bountyEvent(poster, { d: "draft-two", title: "Second bounty", created_at: nowSeconds() - 60 });
    await harness.relay.publish(first, second);
    const session = await harness.session({ user: poster, signedIn: true });
    const page = await session.open(`/edit/${naddrOf(first)}`);
    await typeInto(title(page), "First, edited");
    await reload(page);
    await page.getByRole("heading", { name: "Edit Bounty" }).waitFor();
    assert.equal(await title(page).inputValue(), "First, edited");

    const other = await session.open(`/edit/${naddrOf(second)}`);
    await other.getByRole("heading", { name: "Edit Bounty" }).waitFor();
    assert.equal(await title(other).inputValue(), "Second bounty");
    await openCreate(other);
    assert.equal(await title(other).inputValue(), "");
  });

  it("is dropped once the bounty is published", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await session.open("/");
    await openCreate(page);
    await typeInto(title(page), "Published at once");
    await page.getByRole("combobox", { name: "Tag", exact: true }).click();
    await page.getByPlaceholder("search tags...").fill("bit");
    await page.getByRole("option", { name: "bitcoin", exact: true }).click();
    await typeInto(reward(page), "10");
    await page.getByRole("button", { name: "Create Bounty" }).click();
    // Publishing leaves the form without asking.
    await page.waitForURL((url) => url.pathname === "/");
    await openCreate(page);
    assert.equal(await title(page).inputValue(), "");
  });
});

describe("checking the fields while typing", () => {
  it("starts only after a submission that failed the checks, not after one the signer refused", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await session.open("/");
    await openCreate(page);
    session.bridge.reject("sign_event", "ServerError(Rejected)");
    await typeInto(title(page), "A valid title");
    await page.getByRole("combobox", { name: "Tag", exact: true }).click();
    await page.getByPlaceholder("search tags...").fill("bit");
    await page.getByRole("option", { name: "bitcoin", exact: true }).click();
    await typeInto(reward(page), "10");
    await page.getByRole("button", { name: "Create Bounty" }).click();
    await page.getByText("Event not signed").or(page.locator("[data-sonner-toast]")).first().waitFor();
    await page.getByRole("button", { name: "Create Bounty" }).waitFor();

    await typeInto(title(page), "ab");
    // A typed character is drawn after any check it started.
    await page.waitForFunction(() => document.getElementById("title").value === "ab");
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.deepEqual(await messages(page), [], "no check after a valid submission");

    await page.getByRole("button", { name: "Create Bounty" }).click();
    await page.getByText("title must be at least 4 characters.").waitFor();
    await typeInto(title(page), "abcd");
    await page.getByText("title must be at least 4 characters.").waitFor({ state: "hidden" });
  });
});
