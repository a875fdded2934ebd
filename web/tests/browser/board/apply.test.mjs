import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, profileEvent, useHarness, waitUntil } from "../harness/index.mjs";
import { addressOf, applicationEvent, bountyEvent, naddrOf, waitForTexts } from "./fixtures.mjs";
import { makePayable } from "./payable-hunter.mjs";

const harness = useHarness();

const poster = makeUser();
const now = nowSeconds();
const bounty = bountyEvent(poster, { d: "apply-here", title: "Apply here", reward: "50000", created_at: now - 600 });
const complete = bountyEvent(poster, { d: "done", title: "Done already", status: "complete", created_at: now - 500 });

const DESCRIPTION =
  "You're solution will be made public for review. Include any relevant explanation or links to your work.";

const applicationsOf = (hunter) => harness.relay.query({ kinds: [30051], authors: [hunter.pubkey] });
const publishedApplications = (session) => session.traffic.published().filter((event) => event.kind === 30051);
const dialog = (page) => page.getByRole("dialog", { name: "Submit Solution" });

async function openBounty(session, event = bounty) {
  const page = await session.open(`/b/${naddrOf(event)}?tab=applications`);
  await page.getByRole("heading", { name: "Participants" }).waitFor();
  return page;
}

// The viewer's button in the bounty header; it changes with the viewer's application.
const applyButton = (page, name) => page.getByTestId("bounty-actions").getByRole("button", { name, exact: true });

async function submitInDialog(page, message) {
  await dialog(page).getByLabel("Message").fill(message);
  await dialog(page).getByRole("button", { name: "Submit", exact: true }).click();
  await dialog(page).waitFor({ state: "hidden" });
}

describe("taking part in a bounty", () => {
  before(async () => {
    await harness.relay.publish(profileEvent(poster, { name: "Poster" }), bounty, complete);
  });

  it("shows interest, submits an empty solution and updates it: one application, the newest, in the list and on the relay", async () => {
    const hunter = makeUser();
    const session = await harness.session({ user: hunter, signedIn: true });
    await makePayable(harness, session, hunter, { name: "Hunter" });
    const page = await openBounty(session);

    await applyButton(page, "I'm Interested").click();
    await applyButton(page, "Submit Solution").waitFor();
    await waitForTexts(page, "application-content", [""], assert);
    await page.getByRole("link", { name: "1 Hunters" }).waitFor();

    await applyButton(page, "Submit Solution").click();
    await dialog(page).getByText(DESCRIPTION).waitFor();
    assert.equal((await dialog(page).getByTestId("reward").textContent()).trim(), "50,000");
    await dialog(page).getByText("Reward:").waitFor();
    assert.equal(await dialog(page).evaluate((element) => getComputedStyle(element).maxWidth), "425px");
    await submitInDialog(page, "");
    await applyButton(page, "Update Solution").waitFor();

    await applyButton(page, "Update Solution").click();
    await submitInDialog(page, "My fix:\n  https://fix.example/pr/1 ");
    await waitForTexts(page, "application-content", ["My fix:\n  https://fix.example/pr/1 "], assert);
    await page.getByRole("link", { name: "1 Hunters" }).waitFor();

    const sent = publishedApplications(session);
    assert.deepEqual(
      sent.map((event) => [event.tags[3][1], event.content]),
      [
        ["applied", ""],
        ["submitted", ""],
        ["submitted", "My fix:\n  https://fix.example/pr/1 "],
      ],
    );
    // Quicker than a second apart, yet each version is later than the one it replaces.
    assert.ok(sent[0].created_at < sent[1].created_at && sent[1].created_at < sent[2].created_at);
    assert.deepEqual(sent[0].tags.slice(0, 2), [
      ["a", addressOf(bounty), harness.relay.url],
      ["p", poster.pubkey],
    ]);
    const stored = await applicationsOf(hunter);
    assert.deepEqual(
      stored.map((event) => event.id),
      [sent[2].id],
      "the relay holds the update only",
    );

    const again = await openBounty(session);
    await applyButton(again, "Update Solution").waitFor();
    await waitForTexts(again, "application-content", ["My fix:\n  https://fix.example/pr/1 "], assert);
  });

  it("keeps the dialog open with the typed message when the signer refuses", async () => {
    const hunter = makeUser();
    const quiet = bountyEvent(poster, { d: "quiet", title: "Quiet one", created_at: now - 400 });
    await harness.relay.publish(quiet, applicationEvent(hunter, quiet, { created_at: now - 60 }));
    const session = await harness.session({ user: hunter, signedIn: true });
    await makePayable(harness, session, hunter);
    const page = await openBounty(session, quiet);
    await applyButton(page, "Submit Solution").click();

    session.bridge.reject("sign_event", "ServerError(Rejected)");
    await dialog(page).getByLabel("Message").fill("Please keep this");
    const submit = dialog(page).getByRole("button", { name: "Submit", exact: true });
    await submit.click();
    await waitUntil(() => session.bridge.count("sign_event") === 1, { what: "the signer to be asked" });
    await page.getByText("Your signer refused to sign, so nothing was published.").waitFor();
    await page.waitForFunction(() => ![...document.querySelectorAll("[role=dialog] button")].some((b) => b.disabled));
    assert.equal(await dialog(page).getByLabel("Message").inputValue(), "Please keep this");
    assert.deepEqual(publishedApplications(session), []);

    session.bridge.restore("sign_event");
    await submit.click();
    await dialog(page).waitFor({ state: "hidden" });
    await waitForTexts(page, "application-content", ["Please keep this"], assert);
    assert.deepEqual(
      (await applicationsOf(hunter)).map((event) => event.content),
      ["Please keep this"],
    );
  });

  it("signs one event per press of 'I'm Interested' and of 'Submit', however quick the second press", async () => {
    const hunter = makeUser();
    const session = await harness.session({ user: hunter, signedIn: true });
    await makePayable(harness, session, hunter);
    const page = await openBounty(session);
    const pressTwice = (locator) =>
      locator.evaluate((button) => {
        button.click();
        button.click();
      });

    session.bridge.hold("sign_event");
    await pressTwice(applyButton(page, "I'm Interested"));
    await waitUntil(() => session.bridge.count("sign_event") === 1, { what: "the signer to be asked" });
    session.bridge.release("sign_event");
    await applyButton(page, "Submit Solution").click();

    session.bridge.hold("sign_event");
    await dialog(page).getByLabel("Message").fill("Once");
    await pressTwice(dialog(page).getByRole("button", { name: "Submit", exact: true }));
    await waitUntil(() => session.bridge.count("sign_event") === 2, { what: "the signer to be asked" });
    session.bridge.release("sign_event");
    await applyButton(page, "Update Solution").waitFor();

    assert.equal(session.bridge.count("sign_event"), 2);
    await waitUntil(async () => (await applicationsOf(hunter))[0]?.content === "Once", {
      what: "the solution on the relay",
    });
    assert.deepEqual(
      publishedApplications(session).map((event) => event.content),
      ["", "Once"],
    );
  });

  it("shows the new account's own application after a change of account", async () => {
    const [first, second] = [makeUser(), makeUser()];
    const shared = bountyEvent(poster, { d: "shared", title: "Shared between accounts", created_at: now - 300 });
    await harness.relay.publish(shared, applicationEvent(second, shared, { created_at: now - 60 }));
    const session = await harness.session({ user: first, signedIn: true });
    await makePayable(harness, session, first);
    const page = await openBounty(session, shared);
    await applyButton(page, "I'm Interested").click();
    await applyButton(page, "Submit Solution").waitFor();

    await page.getByRole("button", { name: "Account menu" }).click();
    await page.getByRole("menuitem", { name: "Sign Out" }).click();
    session.bridge.user = second;
    await page.getByRole("link", { name: "login →" }).click();
    await page.getByRole("button", { name: "Nostr Extension" }).click();
    await page.getByTestId("bounty-card").filter({ hasText: "Shared between accounts" }).click();
    await applyButton(page, "Submit Solution").waitFor();
    assert.equal(
      session.traffic.reqsForKinds([30051]).filter((filters) => filters[0].authors?.[0] === second.pubkey).length,
      1,
    );
  });

  it("acts only once the own application is known: an early press publishes nothing, and Update opens with the solution", async () => {
    const hunter = makeUser();
    const held = bountyEvent(poster, { d: "held", title: "Held lookup", created_at: now - 350 });
    const solution = applicationEvent(hunter, held, {
      status: "submitted",
      content: "My careful solution",
      created_at: now - 60,
    });
    await harness.relay.publish(held, solution);
    // The own-application lookup names the hunter; the bounty's list does not.
    const gate = harness.relay.hold(
      (filter) => filter.kinds?.includes(30051) && filter.authors?.includes(hunter.pubkey),
    );
    const session = await harness.session({ user: hunter, signedIn: true });
    const page = await openBounty(session, held);

    const checking = applyButton(page, "checking…");
    await checking.waitFor();
    assert.ok(await checking.isDisabled());
    await waitUntil(() => gate.waiting() === 1, { what: "the held lookup" });
    // Pressed the way an impatient hand would, past the disabled state.
    await checking.evaluate((button) => {
      button.disabled = false;
      button.click();
      button.click();
    });
    await gate.release();
    await applyButton(page, "Update Solution").waitFor();
    assert.equal(session.bridge.count("sign_event"), 0);
    assert.deepEqual(publishedApplications(session), []);
    assert.deepEqual(
      (await applicationsOf(hunter)).map((event) => event.id),
      [solution.id],
    );

    // Text left from an earlier opening is not what the dialog opens with.
    await applyButton(page, "Update Solution").click();
    assert.equal(await dialog(page).getByLabel("Message").inputValue(), "My careful solution");
    await dialog(page).getByLabel("Message").fill("half a thought");
    await page.keyboard.press("Escape");
    await dialog(page).waitFor({ state: "hidden" });
    await applyButton(page, "Update Solution").click();
    assert.equal(await dialog(page).getByLabel("Message").inputValue(), "My careful solution");
  });

  it("says when the own application could not be checked and asks again on 'Retry'", async () => {
    const hunter = makeUser();
    const silent = bountyEvent(poster, { d: "silent", title: "Silent lookup", created_at: now - 340 });
    await harness.relay.publish(
      silent,
      applicationEvent(hunter, silent, { status: "submitted", content: "Kept", created_at: now - 60 }),
    );
    const gate = harness.relay.hold(
      (filter) => filter.kinds?.includes(30051) && filter.authors?.includes(hunter.pubkey),
    );
    const session = await harness.session({ user: hunter, signedIn: true });
    const page = await openBounty(session, silent);
    // The page gives up on the held lookup: unknown, which is not "not applied".
    await page.getByText("Your application could not be checked.").waitFor();
    assert.equal(await applyButton(page, "I'm Interested").count(), 0);
    await gate.release();
    await page.getByRole("button", { name: "Retry" }).click();
    await applyButton(page, "Update Solution").waitFor();
    assert.deepEqual(publishedApplications(session), []);
  });

  it("a signer holding another key signs nothing, says so, keeps the typed solution and offers to sign in again", async () => {
    const hunter = makeUser();
    const switched = bountyEvent(poster, { d: "switched", title: "Switched key", created_at: now - 330 });
    await harness.relay.publish(switched, applicationEvent(hunter, switched, { created_at: now - 60 }));
    const session = await harness.session({ user: hunter, signedIn: true });
    await makePayable(harness, session, hunter);
    const page = await openBounty(session, switched);
    await applyButton(page, "Submit Solution").click();
    session.bridge.user = makeUser();
    await dialog(page).getByLabel("Message").fill("Typed with care");
    await dialog(page).getByRole("button", { name: "Submit", exact: true }).click();

    await page
      .getByText("Your signer holds a different key than the one you signed in with", { exact: false })
      .waitFor();
    assert.equal(await dialog(page).getByLabel("Message").inputValue(), "Typed with care");
    assert.equal(session.bridge.count("sign_event"), 0);
    assert.deepEqual(publishedApplications(session), []);
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Sign in again" }).click();
    await page.waitForURL((url) => url.pathname === "/signin");
    await page.getByRole("button", { name: "Nostr Extension" }).waitFor();
  });

  it("is offered only to a signed-in viewer on someone else's open bounty", async () => {
    const cases = [
      { what: "signed out", user: makeUser(), signedIn: false, event: bounty },
      { what: "the poster", user: poster, signedIn: true, event: bounty },
      { what: "a complete bounty", user: makeUser(), signedIn: true, event: complete },
    ];
    for (const { what, user, signedIn, event } of cases) {
      const session = await harness.session({ user, signedIn });
      const page = await openBounty(session, event);
      await page.getByRole("button", { name: "Bounty options" }).waitFor();
      assert.equal(await page.getByTestId("bounty-actions").getByRole("button").count(), 1, what);
    }
  });
});
