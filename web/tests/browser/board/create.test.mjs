import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { nip19 } from "nostr-tools";
import { isWatch, makeUser, nowSeconds, useHarness, waitUntil } from "../harness/index.mjs";
import { bountyEvent, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();

const TEMPLATE = "## Problem Description\n\n## Acceptance Criteria\n\n## Additional Information\n\n";
const earlier = bountyEvent(makeUser(), { d: "earlier", title: "An earlier bounty", created_at: nowSeconds() - 600 });

const tagButton = (page) => page.getByRole("combobox", { name: "Tag", exact: true });
const submitButton = (page) => page.getByRole("button", { name: "Create Bounty" });

async function chooseTopic(page, search, topic) {
  await tagButton(page).click();
  await page.getByPlaceholder("search tags...").fill(search);
  await page.getByRole("option", { name: topic, exact: true }).click();
}

async function fillForm(page, { title, description, topic, reward, notify = false }) {
  await page.getByLabel("Title").fill(title);
  if (description !== undefined) await page.getByLabel("Description").fill(description);
  if (topic) await chooseTopic(page, topic.slice(0, 3), topic);
  await page.getByLabel("Reward").fill(reward);
  if (notify) await page.getByRole("checkbox", { name: "Post Social Note" }).check();
}

// What the form shows, field by field.
const formValues = (page) =>
  page.evaluate(() => ({
    title: document.getElementById("title").value,
    description: document.getElementById("description").value,
    tag: document.getElementById("tag").textContent,
    reward: document.getElementById("reward").value,
    notify: document.getElementById("shouldNotify").getAttribute("aria-checked"),
  }));

const messages = (page) => page.locator('[id$="-message"]').allTextContents();

// Messages follow each change a moment later.
async function waitForMessages(page, expected) {
  try {
    await page.waitForFunction(
      (want) =>
        JSON.stringify([...document.querySelectorAll('[id$="-message"]')].map((e) => e.textContent)) ===
        JSON.stringify(want),
      expected,
      { timeout: 10_000 },
    );
  } catch {
    assert.deepEqual(await messages(page), expected);
  }
}
const focusedId = (page) => page.evaluate(() => document.activeElement?.id);
const bountiesOf = (user) => harness.relay.query({ kinds: [30050], authors: [user.pubkey] });
const notesOf = (user) => harness.relay.query({ kinds: [1], authors: [user.pubkey] });
const homeQueries = (session) =>
  session.traffic
    .reqs()
    .filter((filters) => !isWatch(filters) && filters.some((f) => f["#s"]?.includes("open") && !f.until && !f["#t"]));

async function openForm(harnessSession) {
  const page = await harnessSession.open("/");
  await page.getByTestId("bounty-title").filter({ hasText: "An earlier bounty" }).waitFor();
  await page.getByRole("link", { name: "Bounty", exact: true }).click();
  await page.getByRole("heading", { name: "Create Bounty" }).waitFor();
  return page;
}

describe("create bounty form", () => {
  before(async () => {
    await harness.relay.publish(earlier);
  });

  it("posts a bounty that the home list shows after asking the relays again, and the relay holds it once", async () => {
    const poster = makeUser();
    const session = await harness.session({ user: poster, signedIn: true });
    const page = await openForm(session);
    assert.deepEqual(await formValues(page), {
      title: "",
      description: TEMPLATE,
      tag: "select tag",
      reward: "0",
      notify: "false",
    });
    assert.equal(homeQueries(session).length, 1);

    const description = `${TEMPLATE}Make the relay **fast**.\n`;
    await fillForm(page, { title: "Fix the relay", description, topic: "lightning", reward: "21000" });
    await submitButton(page).click();
    await page.waitForURL((url) => url.pathname === "/");
    await waitForTexts(page, "bounty-title", ["Fix the relay", "An earlier bounty"], assert);
    assert.equal(homeQueries(session).length, 2, "home asked the relays again");

    const [stored, ...more] = await bountiesOf(poster);
    assert.equal(more.length, 0, "one bounty on the relay");
    assert.match(stored.tags[0][1], /^[0-9a-f]{32}$/);
    assert.deepEqual(stored.tags.slice(1), [
      ["title", "Fix the relay"],
      ["s", "open"],
      ["reward", "21000"],
      ["c", "BTC"],
      ["t", "lightning"],
    ]);
    assert.equal(stored.content, description);
    const sent = JSON.parse(session.bridge.calls.find((call) => call.cmd === "sign_event").args.event);
    assert.deepEqual(Object.keys(sent), ["id", "sig", "kind", "tags", "content", "pubkey", "created_at"]);
    assert.equal(sent.id, stored.id);
    assert.equal(session.bridge.count("login"), 0, "the form asks sign_event directly");
    assert.deepEqual(await notesOf(poster), [], "no note unless ticked");
  });

  it("announces the bounty in a note when 'Post Social Note' is ticked, after the bounty", async () => {
    const poster = makeUser();
    const session = await harness.session({ user: poster, signedIn: true });
    const page = await openForm(session);
    await fillForm(page, { title: "Announce me", topic: "nostr", reward: "5000", notify: true });
    await submitButton(page).click();
    await page.waitForURL((url) => url.pathname === "/");
    const [note] = await waitUntil(async () => (await notesOf(poster)).length > 0 && notesOf(poster), {
      what: "the note",
    });
    const [bounty] = await bountiesOf(poster);

    const address = `30050:${poster.pubkey}:${bounty.tags[0][1]}`;
    assert.deepEqual(note.tags, [
      ["a", address],
      ["t", "nostr"],
    ]);
    assert.match(note.content, /Announce me/);
    assert.match(note.content, /5000 sats/);
    const naddr = note.content.match(/nostr:(naddr1[0-9a-z]+)/)[1];
    assert.deepEqual(nip19.decode(naddr).data, {
      kind: 30050,
      pubkey: poster.pubkey,
      identifier: bounty.tags[0][1],
      relays: [harness.relay.url],
    });
    // The page's frames reach the test a moment after the relay has the note.
    await waitUntil(() => session.traffic.published().length === 2, { what: "both frames" });
    assert.deepEqual(
      session.traffic.published().map((event) => event.kind),
      [30050, 1],
      "the note goes out after the bounty",
    );
  });

  it("keeps the bounty and says so when the note is not signed", async () => {
    const poster = makeUser();
    const session = await harness.session({ user: poster, signedIn: true });
    // The note is signed through window.nostr, which asks "login" first.
    session.bridge.reject("login", "ServerError(Rejected)");
    const page = await openForm(session);
    await fillForm(page, { title: "Quiet bounty", topic: "art", reward: "7", notify: true });
    await submitButton(page).click();
    await page.getByText("Your bounty is posted, but the note announcing it was not signed.").waitFor();
    await page.getByTestId("bounty-title").filter({ hasText: "Quiet bounty" }).waitFor();
    assert.equal((await bountiesOf(poster)).length, 1);
    assert.deepEqual(await notesOf(poster), []);
  });

  for (const { why, signedIn, otherKey = false, title, description, signs } of [
    {
      why: "the signer refuses",
      signedIn: true,
      title: "Signature refused",
      description: "Your signer refused to sign, so nothing was published.",
      signs: 1,
    },
    {
      why: "nobody is signed in",
      signedIn: false,
      title: "No pubkey",
      description: "You don't have a pubkey. Please log in or create an account.",
      signs: 0,
    },
    // The form asks sign_event directly; an answer signed with another key would post the bounty in someone else's name.
    {
      why: "the signer holds another key",
      signedIn: true,
      otherKey: true,
      title: "Signed in with another key",
      description: "Your signer holds a different key than the one you signed in with",
      signs: 1,
    },
  ]) {
    it(`says '${title}' when ${why}, keeps every value and publishes nothing`, async () => {
      const poster = makeUser();
      const session = await harness.session({ user: poster, signedIn });
      if (otherKey) session.bridge.user = makeUser();
      else session.bridge.reject("sign_event", "ServerError(Rejected)");
      const page = await session.open("/create");
      await fillForm(page, { title: "Refused", description: "Keep me\n", topic: "art", reward: "42", notify: true });
      await submitButton(page).click();
      await page.getByText(title, { exact: true }).waitFor();
      await page.getByText(description).waitFor();
      assert.deepEqual(await formValues(page), {
        title: "Refused",
        description: "Keep me\n",
        tag: "art",
        reward: "42",
        notify: "true",
      });
      assert.equal(new URL(page.url()).pathname, "/create");
      assert.equal(session.bridge.count("sign_event"), signs);
      assert.equal(await page.getByRole("button", { name: "Sign in again" }).count(), otherKey ? 1 : 0);
      assert.deepEqual(session.traffic.published(), []);
      assert.deepEqual(await bountiesOf(poster), []);
    });
  }

  it("stays on the form with every value when no relay accepts the bounty", async () => {
    const poster = makeUser();
    const session = await harness.session({
      user: poster,
      signedIn: true,
      // Reads from the test relay; publishes only to a port where nothing listens.
      relayRecord: JSON.stringify({
        state: { subscribeRelays: [harness.relay.url], publishRelays: ["ws://127.0.0.1:9"] },
        version: 0,
      }),
    });
    const page = await openForm(session);
    await fillForm(page, { title: "Nowhere to go", topic: "food", reward: "10" });
    await submitButton(page).click();
    await page.getByText("No relay accepted the event").waitFor();
    await submitButton(page).waitFor();
    assert.equal(new URL(page.url()).pathname, "/create");
    assert.deepEqual(await formValues(page), {
      title: "Nowhere to go",
      description: TEMPLATE,
      tag: "food",
      reward: "10",
      notify: "false",
    });
    assert.deepEqual(await bountiesOf(poster), []);
  });

  it("shows each field's message, focuses the first failing typed field and keeps the topic's message until the next submission", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await openForm(session);
    await page.getByLabel("Title").fill("abc");
    await page.getByLabel("Description").fill("");
    await submitButton(page).click();
    await waitForMessages(page, [
      "title must be at least 4 characters.",
      "description is required.",
      "you must select a tag",
      "reward must be greater than 0.",
    ]);
    assert.equal(await focusedId(page), "title");
    assert.match(await page.locator('label[for="title"]').getAttribute("class"), /text-destructive/);

    // From now on each change of a typed field is checked at once; choosing a topic is not.
    const [description, tag] = ["description is required.", "you must select a tag"];
    for (const [field, value, expected] of [
      [
        "Title",
        "x".repeat(81),
        ["title must be under 80 characters.", description, tag, "reward must be greater than 0."],
      ],
      ["Title", "x".repeat(80), [description, tag, "reward must be greater than 0."]],
      ["Tag", "bitcoin", [description, tag, "reward must be greater than 0."]],
      ["Reward", "1.5", [description, tag, "reward must be an integer."]],
      ["Reward", "5", [description, tag]],
      ["Reward", "-0.5", [description, tag, "reward must be an integer."]],
      ["Reward", "5", [description, tag]],
      ["Reward", "1000000000", [description, tag, "reward must be less than 1,000,000,000."]],
      ["Reward", "999999999", [description, tag]],
    ]) {
      if (field === "Tag") await chooseTopic(page, value.slice(0, 3), value);
      else await page.getByLabel(field).fill(value);
      await waitForMessages(page, expected);
    }

    // The description fails in the preview: it is shown in its text area with the focus.
    await page.getByRole("tab", { name: "Preview" }).click();
    await submitButton(page).click();
    await page.getByRole("tab", { name: "Write", selected: true }).waitFor();
    assert.equal(await focusedId(page), "description");
    await waitForMessages(page, ["description is required."]); // the topic's message went with this submission

    await page.getByLabel("Description").fill("d");
    await page.getByLabel("Reward").fill("");
    await submitButton(page).click();
    await waitForMessages(page, ["reward must be greater than 0."]);
    assert.equal(await focusedId(page), "reward");
    assert.equal(session.bridge.count("sign_event"), 0, "nothing invalid is signed");
  });

  it("previews the description as the bounty page draws it, with script and HTML as text", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await openForm(session);
    const payload = `<script>window.__pwned = "script"</script> <img src=x onerror="window.__pwned = 'img'">`;
    await page.getByLabel("Description").fill(`# Heading\n\n${payload}\n\n[click](javascript:window.__pwned='link')`);
    await page.getByRole("tab", { name: "Preview" }).click();
    const preview = page.getByTestId("bounty-description");
    await preview.getByRole("heading", { name: "Heading" }).waitFor();
    assert.ok((await preview.textContent()).includes(payload));
    assert.equal(await page.locator("#root script, #root [onerror]").count(), 0);
    assert.equal(await preview.getByRole("link", { name: "click" }).getAttribute("href"), "");
    assert.equal(await page.evaluate(() => window.__pwned), undefined);

    const guide = page.getByRole("link", { name: "Markdown guide" });
    assert.deepEqual(await guide.evaluate((a) => [a.href, a.target]), ["https://commonmark.org/help/", "_blank"]);
  });

  it("signs and publishes one bounty however quickly 'Create Bounty' is pressed twice", async () => {
    const poster = makeUser();
    const session = await harness.session({ user: poster, signedIn: true });
    const page = await openForm(session);
    await fillForm(page, { title: "Pressed twice", topic: "ai", reward: "3" });
    session.bridge.hold("sign_event");
    await submitButton(page).evaluate((button) => {
      button.click();
      button.click();
    });
    await waitUntil(() => session.bridge.count("sign_event") === 1, { what: "the signer to be asked" });
    assert.equal(await submitButton(page).isEnabled(), true, "the button keeps its form while the signer is asked");
    await submitButton(page).click();
    session.bridge.release("sign_event");
    await page.waitForURL((url) => url.pathname === "/");
    await page.getByTestId("bounty-title").filter({ hasText: "Pressed twice" }).waitFor();
    assert.equal(session.bridge.count("sign_event"), 1);
    assert.equal((await bountiesOf(poster)).length, 1);
    assert.equal(session.traffic.published().length, 1);
  });
});
