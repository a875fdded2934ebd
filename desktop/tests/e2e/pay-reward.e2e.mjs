// The whole story in the real program (its automation build) under Xvfb,
// driven through WebKitWebDriver: a poster posts a bounty through the form, a
// hunter (a second key, driven here with nostr-tools) applies and hands in a
// solution, the poster accepts it and confirms, our signer pays through the
// NIP-47 wallet test service, the hunter is paid, and the bounty reads
// complete. Everything speaks the real protocols: the relay is a real one on
// 127.0.0.1, and the Lightning test service is reached over HTTPS through
// its CONNECT proxy, which, with its throw-away certificate, only the
// automation build is told about.
import { test } from "node:test";
import assert from "node:assert/strict";
import { buttonNamed, fillBountyForm, fromWeb, importWeb, setUpDesktop, signInWithRelay } from "./harness.mjs";

const desktop = setUpDesktop({ relay: true, lightning: { users: ["hunter"] }, wallet: true, signer: true });

const textShown = (text) => `return [...document.querySelectorAll("span, p, div")].some((e) => e.textContent.trim() === ${JSON.stringify(text)});`;

async function postBounty() {
  const { session, relay } = desktop;
  await signInWithRelay(session, relay.url);
  await fillBountyForm(session, { title: "Pay the hunter", description: "Find the bug.", topic: "lightning", reward: "21" });
  await session.click('button[type="submit"]');
  await session.waitFor(`return location.pathname === "/" && document.querySelector('[data-testid="bounty-title"]') !== null;`, "the home list");
}

test("a poster pays a hunter's solution through our signer and the wallet, and the bounty reads complete", async () => {
  const { nip19, verifyEvent } = await importWeb("nostr-tools");
  const { makeUser, profileEvent } = await fromWeb("tests/browser/harness/keys.mjs");
  const { applicationEvent } = await fromWeb("tests/browser/board/fixtures.mjs");
  const { session, relay, lightning, wallet, key } = desktop;
  const poster = nip19.decode(key.npub).data;

  await postBounty();
  const [bounty] = await relay.query({ kinds: [30050], authors: [poster] });
  assert.ok(bounty, "the bounty is on the relay");

  // The hunter shows interest, then hands in a solution (a later version).
  const hunter = makeUser();
  const applied = applicationEvent(hunter, bounty, { status: "applied", relay: relay.url, created_at: bounty.created_at + 1 });
  const submitted = applicationEvent(hunter, bounty, {
    status: "submitted", content: "Fixed in my branch.", relay: relay.url, created_at: bounty.created_at + 2,
  });
  await relay.publish(profileEvent(hunter, { name: "Hunter", lud16: `hunter@${lightning.service.domain}` }), applied, submitted);

  await session.click('[data-testid="bounty-title"]');
  // The address changes at once; the screen draws once its code has loaded.
  await session.waitFor(
    `return location.pathname.startsWith("/b/") && document.querySelector('a[href$="?tab=applications"]') !== null;`,
    "the bounty page's tabs",
  );
  await session.click('a[href$="?tab=applications"]');
  await session.waitFor(buttonNamed("Accept Solution"), "'Accept Solution' on the hunter's card");
  await session.clickButton("Accept Solution");
  await session.waitFor(buttonNamed("Pay"), "the confirmation");
  const confirmation = await session.run(`return document.querySelector('[data-testid="pay-confirmation"]').textContent;`);
  assert.match(confirmation, /21\s*sats.*Hunter.*hunter@ln\.test/);
  await session.clickButton("Pay");

  await session.waitFor(textShown("Solution Provided"), "'Solution Provided' on the card");
  await session.waitFor(textShown("Paid"), "'Paid' on the card");

  // Paid once, for exactly the reward, through the wallet.
  const invoices = lightning.service.invoices();
  assert.equal(invoices.length, 1);
  assert.deepEqual([invoices[0].amountMsat, invoices[0].settled], [21000, true]);
  assert.deepEqual(wallet.requests.map((request) => request.invoice), [invoices[0].invoice]);
  const [receipt] = await relay.query({ kinds: [9735], "#e": [submitted.id] });
  assert.equal(receipt?.pubkey, lightning.service.nostrPubkey);

  const [completed] = await relay.query({ kinds: [30050], authors: [poster] });
  assert.ok(verifyEvent(completed));
  assert.deepEqual(completed.tags.slice(1), [
    ["title", "Pay the hunter"], ["s", "complete"], ["reward", "21"], ["c", "BTC"],
    ["p", hunter.pubkey], ["e", submitted.id, relay.url], ["t", "lightning"],
  ]);
  assert.equal(completed.content, bounty.content);

  // The Lightning service was reached through the proxy, the relay directly;
  // the proxy let nothing else out (the default relays and avatars it refused).
  const tunnelled = lightning.proxy.log.filter((entry) => entry.allowed).map((entry) => entry.target);
  assert.ok(tunnelled.length > 0 && tunnelled.every((target) => target === "ln.test:443"), tunnelled.join(", "));
  assert.ok(!lightning.proxy.log.some((entry) => entry.target.startsWith("127.0.0.1")));
});
