import fs from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { DIST_DIR } from "./harness/server.mjs";
import { makeUser, profileEvent, useHarness, waitUntil } from "./harness/index.mjs";

const harness = useHarness();

const rootClass = (page) => page.evaluate(() => document.documentElement.className);
const visibleLogo = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll("header img")]
      .filter((image) => image.checkVisibility())
      .map((image) => new URL(image.src).pathname),
  );

describe("header", () => {
  it("shows only the sign-in button and the way to the settings while nobody is signed in", async () => {
    const session = await harness.session({ user: makeUser() });
    for (const path of ["/", "/settings"]) {
      const page = await session.open(path);
      await page.getByRole("link", { name: "login →" }).waitFor();
      assert.equal(await page.getByRole("link", { name: "Bounty" }).count(), 0, path);
      assert.equal(await page.getByRole("button", { name: "Account menu" }).count(), 0, path);
      await page.getByRole("link", { name: "login →" }).click();
      await page.waitForURL((url) => url.pathname === "/signin");
    }
    const page = await session.open("/");
    await page.getByRole("link", { name: "Settings" }).click();
    await page.waitForURL((url) => url.pathname === "/settings");
    await page.getByRole("region", { name: "Read from" }).getByText(harness.relay.url).waitFor();
  });

  it("shows the profile's picture and name, fetched in one query, or the drawn avatar without a profile", async () => {
    const withProfile = makeUser();
    const picture = "https://images.example.org/alice.png";
    await harness.relay.publish(profileEvent(withProfile, { name: "Alice", picture }));
    const cases = [
      { user: withProfile, src: picture, name: "Alice" },
      { user: makeUser(), src: undefined, name: "" },
    ];
    for (const { user, src, name } of cases) {
      const session = await harness.session({ user, signedIn: true });
      const page = await session.open("/settings");
      const avatar = page.getByRole("button", { name: "Account menu" }).locator("img");
      // Without a picture the avatar is drawn from the key, with no request.
      // The image is looked up on each check: the stand-in button is replaced
      // once the menu's code has loaded.
      await page.waitForFunction((want) => {
        const image = document.querySelector('button[aria-label="Account menu"] img');
        return image !== null && (want ? image.getAttribute("src") === want : image.dataset.avatar === "drawn");
      }, src);
      assert.equal(await avatar.getAttribute("alt"), name);
      // The query has ended once the page closed its subscription.
      const profileReqs = await waitUntil(
        () => {
          const reqs = session.traffic.sent.filter((frame) => frame[0] === "REQ" && frame[2]?.kinds?.includes(0));
          const closed = reqs.every((req) => session.traffic.sent.some((f) => f[0] === "CLOSE" && f[1] === req[1]));
          return reqs.length > 0 && closed && session.traffic.reqsForKinds([0]);
        },
        { what: "the profile query" },
      );
      assert.equal(profileReqs.length, 1, "one kind-0 query");
      assert.ok(profileReqs[0].some((filter) => filter.authors?.includes(user.pubkey)));
      assert.deepEqual(session.traffic.outside, src ? [src] : [], "only the profile's own picture is fetched");
    }
  });

  it("draws before any relay has answered", async () => {
    const gate = harness.relay.hold(() => true);
    try {
      const session = await harness.session({ user: makeUser(), signedIn: true });
      const page = await session.open("/");
      await page.getByRole("link", { name: "Bounty", exact: true }).waitFor();
      await page.getByRole("button", { name: "Account menu" }).waitFor();
      await waitUntil(() => gate.waiting() > 0, { what: "the page's first queries" });
      assert.equal(await page.getByTestId("bounty-card").count(), 0, "no relay has answered yet");
    } finally {
      await gate.release();
    }
  });
});

describe("account menu", () => {
  it("signs out on any screen and leaves the page where it is", async () => {
    const user = makeUser();
    const session = await harness.session({ user, signedIn: true });
    for (const path of ["/", "/settings", `/u/${user.npub}`]) {
      await session.context.addInitScript(
        (record) => localStorage.setItem("pubkey-storage", record),
        JSON.stringify({ state: { pubkey: user.pubkey }, version: 0 }),
      );
      const page = await session.open(path);
      await page.getByRole("button", { name: "Account menu" }).click();
      await page.getByRole("menuitem", { name: "Sign Out" }).click();
      await page.getByRole("link", { name: "login →" }).waitFor();
      assert.equal(new URL(page.url()).pathname, path);
      assert.equal(await page.evaluate(() => localStorage.getItem("pubkey-storage")), '{"state":{},"version":0}');
    }
  });

  it("leads to the profile form, the user's own page and the settings", async () => {
    const user = makeUser();
    const session = await harness.session({ user, signedIn: true });
    const page = await session.open("/");
    for (const [item, path] of [
      ["Profile", "/profile"],
      ["Your Page", `/u/${user.npub}`],
      ["Settings", "/settings"],
    ]) {
      await page.getByRole("button", { name: "Account menu" }).click();
      await page.getByRole("menuitem", { name: item }).click();
      await page.waitForURL((url) => url.pathname === path);
    }
  });
});

describe("theme", () => {
  it("starts dark, and the settings switch theme, logo and stored value at once and for the next start", async () => {
    const session = await harness.session({ user: makeUser() });
    const page = await session.open("/settings");
    assert.equal(await rootClass(page), "dark");
    assert.deepEqual(await visibleLogo(page), ["/bantrel-logo-dark.png"]);

    await page.getByRole("button", { name: "Light" }).click();
    assert.equal(await rootClass(page), "light");
    assert.deepEqual(await visibleLogo(page), ["/bantrel-logo-light.png"]);
    assert.equal(await page.evaluate(() => localStorage.getItem("vite-ui-theme")), "light");

    await page.emulateMedia({ colorScheme: "dark" });
    await page.getByRole("button", { name: "System" }).click();
    assert.equal(await rootClass(page), "dark");

    const restarted = await session.open("/");
    await restarted.emulateMedia({ colorScheme: "light" });
    await restarted.reload();
    await restarted.locator("header").waitFor();
    assert.equal(await rootClass(restarted), "light");
    assert.deepEqual(await visibleLogo(restarted), ["/bantrel-logo-light.png"]);
  });

  it("uses a stored unknown value as the root class with the light palette", async () => {
    const session = await harness.session({ user: makeUser(), theme: "sepia" });
    const page = await session.open("/");
    assert.equal(await rootClass(page), "sepia");
    assert.deepEqual(await visibleLogo(page), ["/bantrel-logo-light.png"]);
  });
});

describe("route table", () => {
  it("shows an empty window outside the route table, keeping only the toast area", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    for (const path of ["/nowhere", "/b", "/u/a/b", "/signin/extra"]) {
      const page = await session.context.newPage();
      await page.goto(path);
      const toastArea = page.locator("#root > section[aria-label^='Notifications']");
      await toastArea.waitFor({ state: "attached" });
      assert.equal(await page.locator("#root > *").count(), 1, path);
      assert.equal(await page.locator("#root").innerText(), "", path);
      await page.close();
    }
  });
});

describe("relay lists", () => {
  it("edits the lists from the account menu's relay sheet and keeps them valid", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await session.open("/");
    await page.getByRole("button", { name: "Account menu" }).click();
    await page.getByRole("menuitem", { name: "Relays" }).click();
    const sheet = page.getByRole("dialog", { name: "Relays" });
    const publish = sheet.getByRole("region", { name: "Publish to" });
    const field = publish.getByRole("textbox");
    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem("bantrel-relay-storage")).state);

    for (const [input, error] of [
      ["ws://relay.example.org", "starts with wss://"],
      [harness.relay.url, "already in the list"],
    ]) {
      await field.fill(input);
      await publish.getByRole("button", { name: "Add" }).click();
      assert.match(await publish.getByRole("alert").innerText(), new RegExp(error));
    }
    await field.fill("wss://relay.example.org");
    await field.press("Enter");
    await publish.getByText("wss://relay.example.org").waitFor();
    assert.deepEqual(await stored(), {
      subscribeRelays: [harness.relay.url],
      publishRelays: [harness.relay.url, "wss://relay.example.org"],
    });

    const read = sheet.getByRole("region", { name: "Read from" });
    await read.getByRole("button", { name: `Remove ${harness.relay.url}` }).click();
    assert.match(await read.getByRole("alert").innerText(), /at least one relay/);
    await publish.getByRole("button", { name: `Remove ${harness.relay.url}` }).click();
    assert.deepEqual((await stored()).publishRelays, ["wss://relay.example.org"]);

    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });
    assert.equal(
      await page.evaluate(() => localStorage.getItem("bantrel-relay-storage").includes("relaySheetOpen")),
      false,
    );
  });
});

describe("code loaded on demand", () => {
  // Scripts the start page names load at start; every other one is fetched later.
  const startScripts = () =>
    [
      ...fs.readFileSync(path.join(DIST_DIR, "index.html"), "utf8").matchAll(/(?:src|href)="(\/assets\/[^"]+\.js)"/g),
    ].map((match) => match[1]);
  const isLaterScript = (url) => {
    const { pathname } = new URL(url);
    return pathname.endsWith(".js") && !startScripts().includes(pathname);
  };

  it("shows an error with a reload button when a screen's code cannot be fetched, and the reload recovers", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    const page = await session.open("/");
    // The account menu and topic select arrive just after the first draw.
    await page.waitForLoadState("networkidle");
    await page.route(isLaterScript, (route) => route.abort("connectionfailed"));

    await page.getByRole("link", { name: "Bounty", exact: true }).click();
    const alert = page.getByRole("alert").filter({ hasText: "This screen could not be loaded" });
    await alert.waitFor();
    assert.equal(await page.getByRole("link", { name: "Bounty", exact: true }).count(), 1, "the header stays");

    // Another screen draws again; coming back shows the error again.
    await page.getByRole("link", { name: "Bantrel" }).click();
    await page.waitForURL((url) => url.pathname === "/");
    await alert.waitFor({ state: "detached" });
    await page.getByRole("link", { name: "Bounty", exact: true }).click();
    await alert.waitFor();

    await page.unroute(isLaterScript);
    await alert.getByRole("button", { name: "Reload" }).click();
    await page.getByRole("button", { name: "Create Bounty" }).waitFor();
    assert.equal(new URL(page.url()).pathname, "/create");
  });

  it("opens the account menu pressed before its code arrived, once it has", async () => {
    const session = await harness.session({ user: makeUser(), signedIn: true });
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await session.context.route(isLaterScript, async (route) => {
      await held;
      await route.continue();
    });
    const page = await session.open("/");
    await page.getByRole("button", { name: "Account menu" }).click();
    assert.equal(await page.getByRole("menuitem").count(), 0);
    release();
    await page.getByRole("menuitem", { name: "Sign Out" }).waitFor();
  });
});
