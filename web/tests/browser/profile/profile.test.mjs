// The profile form against the real relay and the Lightning test service
// (reached through the browser's routing): what other programs wrote stays,
// the Lightning address is checked with its service, and a hunter who
// cannot be paid is told so before applying.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, profileEvent, signAs, useHarness, waitUntil } from "../harness/index.mjs";
import { bountyEvent, naddrOf } from "../board/fixtures.mjs";
import { LightningService } from "../../peers/lightning/service.mjs";
import { routeLightning } from "../../peers/lightning/browser-route.mjs";
import { encodeLnurl } from "../../peers/lightning/lnurl.mjs";

const harness = useHarness();

const LABELS = ["Name", "Display name", "About", "Picture", "Website", "Lightning address"];
const CAN_RECEIVE = "Can receive payments (1 to 1,000,000,000 sats)";

const profilesOf = (user) => harness.relay.query({ kinds: [0], authors: [user.pubkey] });
const publishedProfiles = (session) => session.traffic.published().filter((event) => event.kind === 0);

/** A signed-in user whose pages reach a Lightning service with the users `names`. */
async function signedIn(user, names = ["ann"]) {
  const service = new LightningService();
  for (const name of names) service.addUser(name);
  const session = await harness.session({ user, signedIn: true });
  await routeLightning(session.context, service);
  return { session, service };
}

/** The form, reached as a user does: the account menu's "Profile". */
async function openForm(session) {
  const page = await session.open("/");
  await page.getByRole("button", { name: "Account menu" }).click();
  await page.getByRole("menuitem", { name: "Profile", exact: true }).click();
  await page.waitForURL((url) => url.pathname === "/profile");
  await page.getByRole("button", { name: "Save Profile" }).waitFor();
  return page;
}

const field = (page, label) => page.getByLabel(label, { exact: true });
const checkNote = (page) => page.getByTestId("lud16-check");
/** The check's result, once it is no longer running. */
const checkResult = (page) =>
  checkNote(page)
    .filter({ hasNotText: /^Checking/ })
    .textContent();

async function typeAddress(page, address) {
  await field(page, "Lightning address").fill(address);
  // Leaving the field checks it.
  await field(page, "Lightning address").blur();
}

describe("the profile form", () => {
  it("fills from the newest profile and saves only what was changed, keeping every other field and the tags", async () => {
    const user = makeUser();
    const now = nowSeconds();
    const others = {
      nip05: "ann@example.com",
      banner: "https://img.example/banner.png",
      lud06: "lnurl1written-by-another-program",
      custom: { nested: [1, "two"] },
      bot: false,
    };
    const older = profileEvent(user, { name: "Old Ann", lud16: "old@ln.test" }, now - 600);
    // Written by another program: fields this form does not know, and tags.
    const newest = signAs(user, {
      kind: 0,
      created_at: now - 60,
      tags: [
        ["i", "github:ann", "proof"],
        ["alt", "profile"],
      ],
      content: JSON.stringify({
        name: "Ann",
        display_name: "Ann A.",
        about: "Line one\nLine two",
        picture: "https://img.example/ann.png",
        website: "https://ann.example",
        ...others,
      }),
    });
    await harness.relay.publish(older, newest);
    const { session } = await signedIn(user);
    const page = await openForm(session);

    const shown = [];
    for (const label of LABELS) shown.push(await field(page, label).inputValue());
    assert.deepEqual(shown, [
      "Ann",
      "Ann A.",
      "Line one\nLine two",
      "https://img.example/ann.png",
      "https://ann.example",
      "",
    ]);

    await field(page, "Name").fill("Annabel");
    await field(page, "Website").fill("");
    await typeAddress(page, "ann@ln.test");
    await checkNote(page).getByText(CAN_RECEIVE).waitFor();
    await page.getByRole("button", { name: "Save Profile" }).click();
    await page.getByText("Profile saved", { exact: true }).waitFor();

    const [saved] = publishedProfiles(session);
    assert.deepEqual(JSON.parse(saved.content), {
      name: "Annabel",
      display_name: "Ann A.",
      about: "Line one\nLine two",
      picture: "https://img.example/ann.png",
      ...others,
      lud16: "ann@ln.test",
    });
    assert.deepEqual(saved.tags, newest.tags);
    assert.ok(saved.created_at > newest.created_at);
    await waitUntil(async () => (await profilesOf(user)).some((event) => event.id === saved.id), {
      what: "the profile on the relay",
    });

    // Names follow at once, from the cache: no profile query is answered meanwhile.
    const gate = harness.relay.hold((filter) => filter.kinds?.includes(0));
    try {
      await page.waitForFunction(
        () => document.querySelector('button[aria-label="Account menu"]')?.title === "Annabel",
      );
      await page.getByRole("button", { name: "Account menu" }).click();
      await page.getByRole("menuitem", { name: "Your Page" }).click();
      await page.getByTestId("profile-name").getByText("Annabel", { exact: true }).waitFor();
    } finally {
      await gate.release();
    }

    // Opened again, the form shows what was saved; saving unchanged keeps it all.
    const again = await openForm(session);
    assert.equal(await field(again, "Lightning address").inputValue(), "ann@ln.test");
    assert.equal(await field(again, "Website").inputValue(), "");
    await again.getByRole("button", { name: "Save Profile" }).click();
    await waitUntil(() => publishedProfiles(session).length === 2, { what: "the second save" });
    assert.deepEqual(JSON.parse(publishedProfiles(session)[1].content), JSON.parse(saved.content));
  });

  it("makes a first profile for a key that has none", async () => {
    const user = makeUser();
    const { session } = await signedIn(user);
    const page = await openForm(session);
    for (const label of LABELS) assert.equal(await field(page, label).inputValue(), "", label);
    await field(page, "Display name").fill("  New Hunter ");
    await page.getByRole("button", { name: "Save Profile" }).click();
    await page.getByText("Profile saved", { exact: true }).waitFor();
    const [saved] = publishedProfiles(session);
    assert.deepEqual([saved.content, saved.tags], ['{"display_name":"New Hunter"}', []]);
  });

  it("saves nothing when the signer holds another key than the signed-in one", async () => {
    const user = makeUser();
    await harness.relay.publish(profileEvent(user, { name: "Ann", nip05: "ann@example.com" }));
    const { session } = await signedIn(user);
    const page = await openForm(session);
    session.bridge.user = makeUser();
    await field(page, "Name").fill("Someone else");
    await page.getByRole("button", { name: "Save Profile" }).click();
    await page
      .getByText("Your signer holds a different key than the one you signed in with", { exact: false })
      .waitFor();
    assert.deepEqual(publishedProfiles(session), []);
    assert.deepEqual(
      (await profilesOf(user)).map((event) => JSON.parse(event.content)),
      [{ name: "Ann", nip05: "ann@example.com" }],
    );
  });

  it("asks a signed-out viewer to sign in", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/profile");
    await page.getByText("to set up your profile.", { exact: false }).waitFor();
    await page.getByRole("link", { name: "Sign in" }).click();
    await page.waitForURL((url) => url.pathname === "/signin");
  });

  it("does not offer a form it could not fill: no relay answered", async () => {
    const user = makeUser();
    const session = await harness.session({ user, signedIn: true });
    const page = await session.open("/");
    // The one read relay stays silent on the user's profile.
    const gate = harness.relay.hold((filter) => filter.kinds?.includes(0) && filter.authors?.includes(user.pubkey));
    try {
      await page.getByRole("button", { name: "Account menu" }).click();
      await page.getByRole("menuitem", { name: "Profile", exact: true }).click();
      await page.getByText("No relay answered, so your profile could not be read.", { exact: false }).waitFor();
      assert.equal(await page.getByRole("button", { name: "Save Profile" }).count(), 0);
    } finally {
      await gate.release();
    }
    await page.getByRole("button", { name: "Try Again" }).click();
    await page.getByRole("button", { name: "Save Profile" }).waitFor();
  });
});

describe("the Lightning address check", () => {
  const failing = [
    ["an unknown user", "nobody@ln.test", "Cannot receive payments: no user nobody"],
    [
      "a service that resets",
      "down@ln.test",
      "Cannot receive payments: The Lightning service did not answer, or its answer could not be read.",
    ],
    [
      "a service without zaps",
      "plain@ln.test",
      "Cannot receive payments: The Lightning service does not accept Nostr zaps, which rewards are paid with.",
    ],
    [
      "no address at all",
      "hunter",
      "Cannot receive payments: This is not a Lightning address (name@domain) that can be reached over HTTPS.",
    ],
  ];

  it("tells for each address whether it can receive payments", async () => {
    const user = makeUser();
    const { session, service } = await signedIn(user);
    service.addUser("down", { mode: "unreachable" });
    service.addUser("plain", { mode: "no-allows-nostr" });
    const page = await openForm(session);

    await typeAddress(page, "ann@ln.test");
    assert.equal(await checkResult(page), CAN_RECEIVE);
    for (const [what, address, text] of failing) {
      await typeAddress(page, address);
      assert.equal(await checkResult(page), text, what);
    }
    // Nothing is asked for what is no address, and nothing is published by checking.
    assert.deepEqual(
      service.log.map((entry) => [entry.type, entry.user]),
      [
        ["payRequest", "ann"],
        ["payRequest", "nobody"],
        ["payRequest", "down"],
        ["payRequest", "plain"],
      ],
    );
    assert.equal(session.bridge.count("sign_event"), 0);
    // Leaving the field asks nothing new; "Check" asks again, and sees the service back.
    service.setMode("down", "honest");
    await typeAddress(page, "down@ln.test");
    assert.equal(await checkResult(page), failing[1][2]);
    await page.getByRole("button", { name: "Check", exact: true }).click();
    await checkNote(page).getByText(CAN_RECEIVE, { exact: true }).waitFor();
    assert.equal(service.requests("payRequest", "down").length, 2);
    // Typing another address hides the result of the one before.
    await field(page, "Lightning address").fill("ann@ln.te");
    assert.equal(await checkNote(page).count(), 0);
  });

  it("asks before saving an address that failed, and saves it only when confirmed", async () => {
    const user = makeUser();
    await harness.relay.publish(profileEvent(user, { name: "Ann" }));
    const { session } = await signedIn(user);
    const page = await openForm(session);
    const dialog = page.getByRole("dialog", { name: "Save this Lightning address?" });

    await field(page, "Lightning address").fill("nobody@ln.test");
    await page.getByRole("button", { name: "Save Profile" }).click();
    await dialog.getByText("Posters will not be able to pay you at nobody@ln.test: no user nobody").waitFor();
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await dialog.waitFor({ state: "hidden" });
    assert.equal(session.bridge.count("sign_event"), 0);

    await page.getByRole("button", { name: "Save Profile" }).click();
    await dialog.getByRole("button", { name: "Save Anyway" }).click();
    await page.getByText("Profile saved", { exact: true }).waitFor();
    assert.deepEqual(
      publishedProfiles(session).map((event) => JSON.parse(event.content)),
      [{ name: "Ann", lud16: "nobody@ln.test" }],
    );
  });

  it("saves a working address without asking", async () => {
    const user = makeUser();
    const { session } = await signedIn(user);
    const page = await openForm(session);
    await field(page, "Lightning address").fill(" ann@ln.test ");
    await page.getByRole("button", { name: "Save Profile" }).click();
    await page.getByText("Profile saved", { exact: true }).waitFor();
    assert.equal(await page.getByRole("dialog").count(), 0);
    assert.deepEqual(
      publishedProfiles(session).map((event) => event.content),
      ['{"lud16":"ann@ln.test"}'],
    );
  });
});

describe("the warning to a hunter who cannot be paid", () => {
  const poster = makeUser();
  const now = nowSeconds();
  let bounties = 0;
  const WARNING = "The poster will not be able to pay you";

  /** A fresh bounty and a hunter with `profile` (none when undefined) on its page. */
  async function hunterOnBounty(profile, names) {
    const bounty = bountyEvent(poster, { d: `warn-${++bounties}`, title: "Pay me later", created_at: now - 600 });
    const hunter = makeUser();
    await harness.relay.publish(bounty);
    if (profile) await harness.relay.publish(profileEvent(hunter, profile));
    const { session } = await signedIn(hunter, names);
    const page = await session.open(`/b/${naddrOf(bounty)}?tab=applications`);
    await page.getByRole("heading", { name: "Participants" }).waitFor();
    const button = (name) => page.getByTestId("bounty-actions").getByRole("button", { name, exact: true });
    const warning = page.getByRole("dialog", { name: WARNING });
    const applications = () => session.traffic.published().filter((event) => event.kind === 30051);
    return { hunter, session, page, button, warning, applications };
  }

  for (const [what, profile, text] of [
    ["no profile", undefined, "Your profile has no Lightning address."],
    ["a profile without an address", { name: "Hunter" }, "Your profile has no Lightning address."],
    [
      "an address that fails",
      { name: "Hunter", lud16: "nobody@ln.test" },
      "nobody@ln.test cannot receive payments: no user nobody",
    ],
  ]) {
    it(`warns on "I'm Interested" for ${what}, and "Continue Anyway" applies`, async () => {
      const { session, page, button, warning, applications } = await hunterOnBounty(profile);
      await button("I'm Interested").click();
      await warning.getByText(text, { exact: false }).waitFor();
      await warning
        .getByText("The reward is paid to the Lightning address in your profile.", { exact: false })
        .waitFor();
      assert.equal(session.bridge.count("sign_event"), 0, "nothing signed while warned");
      await warning.getByRole("button", { name: "Continue Anyway" }).click();
      await button("Submit Solution").waitFor();
      assert.deepEqual(
        applications().map((event) => event.content),
        [""],
      );
      assert.equal(new URL(page.url()).pathname.startsWith("/b/"), true);
    });
  }

  it('warns on "Submit", which goes on once continued', async () => {
    const { page, button, warning, applications } = await hunterOnBounty({ name: "Hunter" });
    await button("I'm Interested").click();
    await warning.getByRole("button", { name: "Continue Anyway" }).click();
    await button("Submit Solution").waitFor();
    // Continued once, this bounty's page does not ask again.
    await button("Submit Solution").click();
    const solution = page.getByRole("dialog", { name: "Submit Solution" });
    await solution.getByLabel("Message").fill("Done");
    await solution.getByRole("button", { name: "Submit", exact: true }).click();
    await button("Update Solution").waitFor();
    assert.deepEqual(
      applications().map((event) => event.content),
      ["", "Done"],
    );

    // A new page asks again, here on "Submit".
    const fresh = await hunterOnBounty({ name: "Hunter" });
    await fresh.button("I'm Interested").click();
    await fresh.warning.getByRole("button", { name: "Continue Anyway" }).click();
    await fresh.button("Submit Solution").waitFor();
    const reopened = await fresh.session.open(fresh.page.url().replace(/^https?:\/\/[^/]+/, ""));
    await reopened.getByTestId("bounty-actions").getByRole("button", { name: "Submit Solution", exact: true }).click();
    const dialog = reopened.getByRole("dialog", { name: "Submit Solution" });
    await dialog.getByLabel("Message").fill("Later");
    await dialog.getByRole("button", { name: "Submit", exact: true }).click();
    const again = reopened.getByRole("dialog", { name: WARNING });
    await again.getByText("Your profile has no Lightning address.", { exact: false }).waitFor();
    await again.getByRole("button", { name: "Continue Anyway" }).click();
    await reopened
      .getByTestId("bounty-actions")
      .getByRole("button", { name: "Update Solution", exact: true })
      .waitFor();
  });

  it('offers the profile form: "Edit Profile" opens it and applies nothing', async () => {
    const { session, page, button, warning, applications } = await hunterOnBounty({ name: "Hunter" });
    await button("I'm Interested").click();
    await warning.getByRole("button", { name: "Edit Profile" }).click();
    await page.waitForURL((url) => url.pathname === "/profile");
    await page.getByRole("button", { name: "Save Profile" }).waitFor();
    assert.equal(await field(page, "Name").inputValue(), "Hunter");
    assert.deepEqual(applications(), []);
    assert.equal(session.bridge.count("sign_event"), 0);
  });

  it("closing the warning applies nothing; a hunter who can be paid is not warned", async () => {
    const unpaid = await hunterOnBounty({ name: "Hunter" });
    await unpaid.button("I'm Interested").click();
    await unpaid.warning.waitFor();
    await unpaid.page.keyboard.press("Escape");
    await unpaid.warning.waitFor({ state: "hidden" });
    assert.deepEqual(unpaid.applications(), []);
    assert.ok(await unpaid.button("I'm Interested").isEnabled());

    for (const profile of [
      { name: "Paid", lud16: "ann@ln.test" },
      { name: "Paid", lud06: encodeLnurl("https://ln.test/.well-known/lnurlp/ann") },
    ]) {
      const paid = await hunterOnBounty(profile);
      await paid.button("I'm Interested").click();
      await paid.button("Submit Solution").waitFor();
      assert.equal(await paid.warning.count(), 0, Object.keys(profile).join());
      assert.deepEqual(
        paid.applications().map((event) => event.content),
        [""],
      );
    }
  });
});
