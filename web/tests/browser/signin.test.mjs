import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { makeUser, useHarness } from "./harness/index.mjs";

const harness = useHarness();

const storedSession = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("pubkey-storage")));

describe("sign-in", () => {
  it("stores the signer's key, lands home with the account controls and survives a restart", async () => {
    const user = makeUser();
    const session = await harness.session({ user });
    const page = await session.open("/signin");

    await page.getByRole("heading", { name: "Sign in to your account" }).waitFor();
    assert.equal(await page.locator("header").count(), 0, "the sign-in page has no header");
    await page.getByRole("button", { name: "Nostr Extension" }).click();

    await page.waitForURL((url) => url.pathname === "/");
    await page.getByRole("link", { name: "Bounty" }).waitFor();
    await page.getByRole("button", { name: "Account menu" }).waitFor();
    assert.equal(await page.getByRole("link", { name: "login →" }).count(), 0);
    assert.deepEqual(await storedSession(page), { state: { pubkey: user.pubkey }, version: 0 });

    const restarted = await session.open("/");
    await restarted.getByRole("button", { name: "Account menu" }).waitFor();
    assert.equal(session.bridge.count("login"), 1, "a restart asks the signer nothing");
  });

  it("asks the signer once however quickly the button is pressed twice", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/signin");
    const button = page.getByRole("button", { name: "Nostr Extension" });
    session.bridge.hold("login");
    await button.evaluate((element) => {
      element.click();
      element.click();
    });
    assert.equal(await button.isDisabled(), true, "disabled while the signer is asked");
    session.bridge.release("login");
    await page.waitForURL((url) => url.pathname === "/");
    assert.equal(session.bridge.count("login"), 1);
  });

  const failures = [
    { name: "signer not running", rejection: "UdsClientError(ServerNotRunning)", title: "Signer not running" },
    { name: "signer refuses", rejection: "ServerError(Rejected)", title: "Sign-in refused" },
    { name: "answer that is no npub", answer: "nsec1notakey", title: "Unexpected answer from the signer" },
    { name: "no desktop shell", noShell: true, title: "Not running in the desktop app" },
  ];
  for (const failure of failures) {
    it(`explains a failed sign-in (${failure.name}) and offers a way back`, async () => {
      const session = await harness.session({ user: makeUser() });
      if (failure.rejection) session.bridge.reject("login", failure.rejection);
      if (failure.answer) session.bridge.answer("login", failure.answer);
      const page = await session.open("/signin");
      if (failure.noShell) await page.evaluate(() => delete window.__BANTREL_INVOKE__);

      const button = page.getByRole("button", { name: "Nostr Extension" });
      await button.click();
      await page.getByText(failure.title).waitFor();
      assert.equal(await button.isEnabled(), true, "the button comes back");
      assert.equal(new URL(page.url()).pathname, "/signin");
      assert.deepEqual(await storedSession(page), { state: {}, version: 0 });

      await page.getByRole("link", { name: "Back to bounties" }).click();
      await page.waitForURL((url) => url.pathname === "/");
      await page.getByRole("link", { name: "login →" }).waitFor();
    });
  }
});
