// A poster's own content in the real program (its automation build) under
// Xvfb, driven through WebKitWebDriver: they set a Lightning address in their
// profile (checked against the Lightning test service over HTTPS through its
// CONNECT proxy), post a bounty, fix its title, then withdraw it. Everything
// is signed by our signer and lands on a real relay on 127.0.0.1.
import { test } from "node:test";
import assert from "node:assert/strict";
import { fillBountyForm, importWeb, setUpDesktop, signInWithRelay } from "./harness.mjs";

const desktop = setUpDesktop({ relay: true, lightning: { users: ["poster"] }, signer: true });

const textShown = (text) =>
  `return [...document.querySelectorAll("h1, h2, h3, span, p, div, li")].some((e) => e.textContent.trim() === ${JSON.stringify(text)});`;
const textIncluded = (text) => `return document.body.textContent.includes(${JSON.stringify(text)});`;

// The CSS selector of the control a visible label names.
async function controlLabelled(label) {
  const id = await desktop.session.waitFor(`
    const label = [...document.querySelectorAll("label")].find((l) => l.textContent.trim() === args[0]);
    return label?.htmlFor || false;`, `the field "${label}"`, label);
  return `[id="${id}"]`;
}

async function openMenuItem(menuButtonLabel, item) {
  const { session } = desktop;
  await session.click(`button[aria-label="${menuButtonLabel}"]`);
  await session.clickFound("xpath", `//*[@role="menuitem"][normalize-space(.)=${JSON.stringify(item)}]`);
}

test("a poster sets a Lightning address, edits a bounty, then withdraws it", async () => {
  const { nip19, verifyEvent } = await importWeb("nostr-tools");
  const { session, relay, lightning, key } = desktop;
  const poster = nip19.decode(key.npub).data;
  const address = `poster@${lightning.service.domain}`;

  // The profile: a Lightning address, checked before it is saved.
  await signInWithRelay(session, relay.url);
  await openMenuItem("Account menu", "Profile");
  await session.waitFor(`return location.pathname === "/profile";`, "the profile form");
  await session.type(await controlLabelled("Name"), "Poster");
  // U+E004 is Tab: leaving the field checks the address.
  await session.type(await controlLabelled("Lightning address"), `${address}\uE004`);
  await session.waitFor(textIncluded("Can receive payments"), "the Lightning address check");
  await session.clickButton("Save Profile");
  await session.waitFor(textShown("Profile saved"), "'Profile saved'");
  const [profile] = await relay.query({ kinds: [0], authors: [poster] });
  assert.ok(profile && verifyEvent(profile));
  assert.deepEqual(
    { name: JSON.parse(profile.content).name, lud16: JSON.parse(profile.content).lud16 },
    { name: "Poster", lud16: address },
  );

  // A bounty, posted and then edited from its menu.
  await fillBountyForm(session, { title: "Fix teh typo", description: "The title has one.", topic: "lightning", reward: "21" });
  await session.click('button[type="submit"]');
  await session.waitFor(`return location.pathname === "/" && document.querySelector('[data-testid="bounty-title"]') !== null;`, "the home list");
  const [posted] = await relay.query({ kinds: [30050], authors: [poster] });
  assert.ok(posted, "the bounty is on the relay");

  await session.click('[data-testid="bounty-title"]');
  await session.waitFor(`return location.pathname.startsWith("/b/");`, "the bounty page");
  await openMenuItem("Bounty options", "Edit Bounty");
  await session.waitFor(`return location.pathname.startsWith("/edit/") && document.getElementById("title")?.value === "Fix teh typo";`, "the filled form");
  await session.clear("#title");
  await session.type("#title", "Fix the typo");
  await session.clickButton("Save Changes");
  await session.waitFor(textShown("Fix the typo"), "the edited title");

  const versions = await relay.query({ kinds: [30050], authors: [poster] });
  assert.equal(versions.length, 1, "the edit replaced the bounty");
  const [edited] = versions;
  assert.ok(verifyEvent(edited));
  assert.ok(edited.created_at > posted.created_at);
  assert.deepEqual(edited.tags.map(([name]) => name), posted.tags.map(([name]) => name), "the same tags in the same order");
  assert.deepEqual(
    edited.tags.map((tag) => (tag[0] === "title" ? ["title", "Fix teh typo"] : tag)),
    posted.tags,
    "only the title changed",
  );

  // Withdrawn: a deletion request naming the bounty; its page says so.
  if (!(await session.run(`return location.pathname.startsWith("/b/");`))) {
    await session.click('[data-testid="bounty-title"]');
    await session.waitFor(`return location.pathname.startsWith("/b/");`, "the bounty page");
  }
  await openMenuItem("Bounty options", "Delete Bounty");
  await session.waitFor(textIncluded("Withdraw this bounty?"), "the confirmation");
  await session.clickButton("Withdraw Bounty");
  await session.waitFor(textIncluded("This bounty was withdrawn by its author."), "the withdrawn page");

  const [deletion] = await relay.query({ kinds: [5], authors: [poster] });
  assert.ok(deletion && verifyEvent(deletion));
  const d = edited.tags.find(([name]) => name === "d")[1];
  assert.deepEqual(
    deletion.tags.filter(([name]) => ["a", "e", "k"].includes(name)).map((tag) => tag.slice(0, 2)).sort(),
    [["a", `30050:${poster}:${d}`], ["e", edited.id], ["k", "30050"]],
  );
});
