// The page's Content Security Policy (a meta element of index.html): script
// that was not shipped with the page does not run, and every screen works
// within the policy. The harness fails any file whose pages the policy
// blocked anything on; the walk here makes that explicit for the main
// screens, a dialog, a menu and a toast.
import { describe, it, before } from "node:test";
import assert from "node:assert/strict";
import { makeUser, nowSeconds, profileEvent, useHarness, waitUntil } from "./harness/index.mjs";
import { bountyEvent } from "./board/fixtures.mjs";

const harness = useHarness();
const poster = makeUser();
const bounty = bountyEvent(poster, {
  d: "policy",
  title: "A bounty under the policy",
  content: "## Steps\n\nRead [the guide](https://example.com/guide).\n\n![diagram](https://images.example/diagram.png)",
  created_at: nowSeconds() - 60,
});

describe("the page's Content Security Policy", () => {
  before(async () => {
    await harness.relay.publish(
      profileEvent(poster, { name: "Policy Poster", picture: "https://images.example/poster.png" }),
      bounty,
    );
  });

  it("is the start page's first policy: scripts only from the page, no evaluation of text, no objects or frames", async () => {
    const session = await harness.session({ user: makeUser(), expectPolicyViolations: true });
    const page = await session.open("/");
    const policy = await page.evaluate(
      () => document.querySelector('head > meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content") ?? "",
    );
    const directives = new Map(
      policy.split(";").map((part) => {
        const [name, ...sources] = part.trim().split(/\s+/);
        return [name, sources];
      }),
    );
    assert.deepEqual(directives.get("script-src"), ["'self'"]);
    assert.deepEqual(directives.get("object-src"), ["'none'"]);
    assert.deepEqual(directives.get("frame-src"), ["'none'"]);
    assert.deepEqual(directives.get("default-src"), ["'none'"]);

    // Tried from a task of the page's own: the test's evaluation itself is
    // the browser's tooling, which the policy does not bind.
    const evaluation = await page.evaluate(
      () =>
        new Promise((resolve) =>
          setTimeout(() => {
            const outcome = (attempt) => {
              try {
                attempt();
                return "ran";
              } catch (error) {
                return error.name;
              }
            };
            resolve({ eval: outcome(() => eval("1 + 1")), function: outcome(() => new Function("return 1")()) });
          }),
        ),
    );
    assert.deepEqual(evaluation, { eval: "EvalError", function: "EvalError" });
    await waitForViolations(session, 2);
    assert.deepEqual(
      session.policyViolations.map((v) => v.directive),
      ["script-src", "script-src"],
    );
  });

  it("runs no injected script: neither a script element nor an inline handler, and reports each", async () => {
    const session = await harness.session({ user: makeUser(), expectPolicyViolations: true });
    const page = await session.open("/");
    await page.evaluate(() => {
      // What a rendering fault could let in: a script element and markup
      // with an event handler attribute (which runs without a policy).
      const script = document.createElement("script");
      script.textContent = "window.__injected = 'script'";
      document.body.append(script);
      const holder = document.createElement("div");
      holder.innerHTML = `<img src="/no-such-image.png" onerror="window.__injected = 'handler'">`;
      document.body.append(holder);
      const frame = document.createElement("iframe");
      frame.src = "https://evil.example/";
      document.body.append(frame);
    });
    await waitForViolations(session, 3);
    assert.equal(await page.evaluate(() => window.__injected), undefined, "the injected script ran");
    assert.deepEqual(session.policyViolations.map((v) => v.directive).sort(), [
      "frame-src",
      "script-src-attr",
      "script-src-elem",
    ]);
    assert.ok(
      session.policyViolations.every((v) => v.page.startsWith(harness.site.origin)),
      JSON.stringify(session.policyViolations),
    );
    // The page itself goes on working.
    await page.getByRole("link", { name: "login →" }).click();
    await page.getByRole("heading", { name: "Sign in to your account" }).waitFor();
  });

  it("blocks nothing the page does on its screens, dialogs, menus and toasts", async () => {
    const user = makeUser();
    const session = await harness.session({ user, signedIn: true });
    const page = await session.open("/");
    await page.getByText("A bounty under the policy").waitFor();

    await page.getByText("A bounty under the policy").click();
    await page.getByRole("heading", { name: "Steps" }).waitFor();

    await page.goto("/tag/bitcoin");
    await page.getByText("A bounty under the policy").waitFor();
    await page.goto(`/u/${poster.npub}`);
    await page.getByText("A bounty under the policy").waitFor();

    // The create form and its topic picker (a popover).
    await page.goto("/");
    await page.getByRole("link", { name: "Bounty", exact: true }).click();
    await page.getByRole("heading", { name: "Create Bounty" }).waitFor();
    await page.getByRole("combobox", { name: "Tag", exact: true }).click();
    await page.getByPlaceholder("search tags...").waitFor();
    await page.keyboard.press("Escape");

    // A menu and a dialog (the relay sheet), whose scroll lock adds a style element.
    await page.goto("/");
    await page.getByRole("button", { name: "Account menu" }).click();
    await page.getByRole("menuitem", { name: "Relays" }).click();
    await page.getByRole("dialog", { name: "Relays" }).waitFor();
    await page.keyboard.press("Escape");

    await page.goto("/settings");
    await page.getByRole("region", { name: "Read from" }).waitFor();

    // A toast: a refused sign-in.
    session.bridge.reject("login", "login: ServerError(Rejected)");
    await page.goto("/signin");
    await page.getByRole("button", { name: "Nostr Extension" }).click();
    await page.getByText("Sign-in refused").waitFor();

    assert.deepEqual(session.policyViolations, []);
  });
});

function waitForViolations(session, count) {
  return waitUntil(() => session.policyViolations.length >= count, {
    limitMs: 5000,
    what: `${count} reports of the policy`,
  });
}
