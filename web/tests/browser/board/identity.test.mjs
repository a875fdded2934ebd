import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, profileEvent, useHarness } from "../harness/index.mjs";
import { bountyEvent, naddrOf, waitForTexts } from "./fixtures.mjs";

const harness = useHarness();

const broken = makeUser(); // a picture that does not load
const named = makeUser(); // display_name only
const now = nowSeconds();
const BROKEN_PICTURE = "https://img.example/gone.png";
const titles = Array.from({ length: 10 }, (_, i) => `Bounty ${i}`);

describe("identity and navigation", () => {
  before(async () => {
    await harness.relay.publish(
      profileEvent(broken, { name: "Broken Picture", picture: BROKEN_PICTURE }),
      profileEvent(named, { display_name: "Shown Name" }),
      ...titles.map((title, i) => bountyEvent(i === 0 ? named : broken, { d: `b${i}`, title, created_at: now - i })),
    );
  });

  async function session(options = {}) {
    const s = await harness.session({ user: broken, ...options });
    s.tried = [];
    await s.context.route(BROKEN_PICTURE, (route) => {
      s.tried.push(route.request().url());
      return route.fulfill({ status: 404, body: "" });
    });
    return s;
  }

  it("draws the avatar from the key where the picture fails, and names a profile by display_name", async () => {
    const s = await session({ signedIn: true });
    const page = await s.open("/");
    await waitForTexts(page, "author-name", ["Shown Name", ...titles.slice(1).map(() => "Broken Picture")], assert);
    const card = page.getByTestId("bounty-card").nth(1).locator("img");
    await page.waitForFunction((image) => image.dataset.avatar === "drawn", await card.elementHandle());
    assert.match(await card.getAttribute("src"), /^data:image\/svg\+xml,/);
    assert.ok(s.tried.includes(BROKEN_PICTURE), "the picture was tried first");

    // Looked up on each check: the header's stand-in button is replaced once the menu's code arrives.
    const avatar = page.getByRole("button", { name: "Account menu" }).locator("img");
    await page.waitForFunction(
      () => document.querySelector('button[aria-label="Account menu"] img')?.dataset.avatar === "drawn",
    );
    // The same key draws the same picture everywhere.
    assert.equal(await avatar.getAttribute("src"), await card.getAttribute("src"));
  });

  it("offers Copy npub and Copy link, through the clipboard or, without one, the copy command", async () => {
    const bounty = bountyEvent(named, { d: "b0", title: titles[0], created_at: now });
    for (const clipboard of ["async", "missing"]) {
      const s = await session();
      if (clipboard === "async") {
        await s.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: harness.site.origin });
      } else {
        await s.context.addInitScript(() => {
          Object.defineProperty(Navigator.prototype, "clipboard", { get: () => undefined });
          document.addEventListener("copy", () => {
            const field = document.activeElement;
            window.__copied = field.value.slice(field.selectionStart, field.selectionEnd);
          });
        });
      }
      const copied = (page) =>
        page.evaluate(() => (navigator.clipboard ? navigator.clipboard.readText() : window.__copied));

      const page = await s.open(`/u/${broken.npub}`);
      await page.getByTestId("profile-name").filter({ hasText: "Broken Picture" }).waitFor();
      await page.getByRole("button", { name: "Profile options" }).click();
      await page.getByRole("menuitem", { name: "Copy npub" }).click();
      await page.getByText("The npub is on your clipboard.").waitFor();
      assert.equal(await copied(page), broken.npub, clipboard);

      const bountyPage = await s.open(`/b/${naddrOf(bounty)}`);
      await bountyPage.getByRole("button", { name: "Bounty options" }).click();
      await bountyPage.getByRole("menuitem", { name: "Copy link" }).click();
      await bountyPage.getByText("The link is on your clipboard.").waitFor();
      assert.equal(await copied(bountyPage), naddrOf(bounty, [harness.relay.url]), clipboard);
    }
  });

  it("starts every screen at the top, also one opened from far down a list", async () => {
    const s = await session();
    const page = await s.open("/");
    await page.setViewportSize({ width: 800, height: 400 });
    await waitForTexts(page, "bounty-title", titles, assert);
    const last = page.getByTestId("bounty-card").last();
    await last.scrollIntoViewIfNeeded();
    assert.ok((await page.evaluate(() => window.scrollY)) > 0, "the list is scrolled");
    await last.click();
    await page
      .getByTestId("bounty-heading")
      .filter({ hasText: titles.at(-1) })
      .waitFor();
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await page.getByRole("link", { name: "Back to all Bounties" }).click();
    await waitForTexts(page, "bounty-title", titles, assert);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
  });
});
