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
    {
      name: "signer not running",
      rejection: "UdsClientError(ServerNotRunning)",
      title: "Signer not running",
      help: true,
    },
    {
      name: "signer's socket failing",
      rejection: "login: UdsClientError(UdsSocketError)",
      title: "Connection to the signer failed",
    },
    { name: "signer refuses", rejection: "ServerError(Rejected)", title: "Sign-in refused" },
    { name: "answer that is no npub", answer: "nsec1notakey", title: "Unexpected answer from the signer" },
    { name: "no desktop shell", noShell: true, title: "Not running in the desktop app" },
  ];
  it("says what the signer is and how to start one when none listens, then signs in once it runs", async () => {
    const user = makeUser();
    const session = await harness.session({ user });
    // The shell's own rejection when nothing listens on the signer's socket.
    session.bridge.reject("login", "login: UdsClientError(ServerNotRunning)");
    const page = await session.open("/signin");
    await page.getByRole("button", { name: "Nostr Extension" }).click();

    const help = page.getByRole("region", { name: "Signer not running" });
    await help.waitFor();
    const text = await help.innerText();
    assert.match(text, /a small program on this computer that keeps your Nostr key/);
    for (const command of [
      "bantrel-signer --import",
      "bantrel-signer --generate",
      "systemctl --user start bantrel-signer",
    ]) {
      assert.equal(await help.locator("code", { hasText: command }).count(), 1, command);
    }
    assert.equal(await page.locator("[data-sonner-toast]").count(), 0, "the page explains; no toast repeats it");

    session.bridge.restore("login");
    await page.getByRole("button", { name: "Nostr Extension" }).click();
    await page.waitForURL((url) => url.pathname === "/");
    assert.deepEqual(await storedSession(page), { state: { pubkey: user.pubkey }, version: 0 });
  });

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
      // The start-up help is for a missing signer only.
      assert.equal(await page.getByRole("region", { name: "Signer not running" }).count(), failure.help ? 1 : 0);
      assert.equal(new URL(page.url()).pathname, "/signin");
      assert.deepEqual(await storedSession(page), { state: {}, version: 0 });

      await page.getByRole("link", { name: "Back to bounties" }).click();
      await page.waitForURL((url) => url.pathname === "/");
      await page.getByRole("link", { name: "login →" }).waitFor();
    });
  }
});
