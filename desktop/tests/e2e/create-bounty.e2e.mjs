// The create form in the shipped web view: the real program (its automation
// build) under Xvfb, driven through WebKitWebDriver, signs in through our
// signer, posts a bounty through the form, and finds it on the home list;
// the relay is a real one on 127.0.0.1 (the browser tests' relay).
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { fillBountyForm, importWeb, setUpDesktop, signInWithRelay } from "./harness.mjs";

const MARKDOWN_GUIDE = "https://commonmark.org/help/";

const desktop = setUpDesktop({ relay: true, signer: true, links: true });

test("a bounty posted through the form is signed by our signer, reaches the relay once and shows on home", async () => {
  const { nip19, verifyEvent } = await importWeb("nostr-tools");
  const { session, relay, key, openedLog } = desktop;
  const pubkey = nip19.decode(key.npub).data;

  await signInWithRelay(session, relay.url);
  // Every report of the page's policy from here on (nothing reloads the page
  // again): the form, its topic picker, posting and the list work within it.
  await session.run(`
    window.__policyReports = [];
    document.addEventListener("securitypolicyviolation",
      (event) => window.__policyReports.push(event.effectiveDirective + " " + event.blockedURI), true);
    return true;`);
  await fillBountyForm(session, { title: "Desktop bounty", description: "Make it **fast**.", topic: "lightning", reward: "21000" });
  await session.click('a[aria-label="Markdown guide"]');
  await session.click('button[type="submit"]');

  const titles = await session.waitFor(`
    const titles = [...document.querySelectorAll('[data-testid="bounty-title"]')].map((e) => e.textContent);
    return location.pathname === "/" && titles.length > 0 && titles;`, "the home list");
  assert.deepEqual(titles, ["Desktop bounty"]);

  const stored = await relay.query({ kinds: [30050], authors: [pubkey] });
  assert.equal(stored.length, 1);
  const [bounty] = stored;
  assert.ok(verifyEvent(bounty));
  assert.match(bounty.tags[0][1], /^[0-9a-f]{32}$/);
  assert.deepEqual(bounty.tags.slice(1), [["title", "Desktop bounty"], ["s", "open"], ["reward", "21000"], ["c", "BTC"], ["t", "lightning"]]);
  assert.equal(bounty.content, "## Problem Description\n\n## Acceptance Criteria\n\n## Additional Information\n\nMake it **fast**.");

  // The guide went to the system's browser; the window stayed on the application.
  let opened = [];
  for (let i = 0; i < 400 && opened.length === 0; i++) {
    await new Promise((r) => setTimeout(r, 50));
    opened = fs.readFileSync(openedLog, "utf8").split("\n").filter(Boolean);
  }
  assert.deepEqual(opened, [MARKDOWN_GUIDE]);
  assert.match(await session.run(`return location.href;`), /^bantrel:\/\/app\//);
  assert.deepEqual(await session.run(`return window.__policyReports;`), []);
});
