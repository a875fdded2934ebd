// Signed board events for seeding the test relay.
import { nip19 } from "nostr-tools";
import { signAs } from "../harness/index.mjs";

export const nowSeconds = () => Math.floor(Date.now() / 1000);

/** A kind-30050 bounty; pass `null` for a tag to leave it out. */
export function bountyEvent(author, { d, title, reward = "1000", status = "open", topic = "bitcoin", content = "", created_at = nowSeconds() }) {
  const tags = [];
  if (d !== null) tags.push(["d", d]);
  if (title !== null) tags.push(["title", title]);
  if (status !== null) tags.push(["s", status]);
  if (reward !== null) tags.push(["reward", reward]);
  tags.push(["c", "BTC"]);
  if (topic !== null) tags.push(["t", topic]);
  return signAs(author, { kind: 30050, content, tags, created_at });
}

export const addressOf = (bounty) => `30050:${bounty.pubkey}:${bounty.tags.find((t) => t[0] === "d")[1]}`;

export function naddrOf(bounty, relays = []) {
  const identifier = bounty.tags.find((t) => t[0] === "d")[1];
  return nip19.naddrEncode({ kind: bounty.kind, pubkey: bounty.pubkey, identifier, relays });
}

/** A kind-30051 application of `hunter` for `bounty`. */
export function applicationEvent(hunter, bounty, { status = "applied", content = "", created_at = nowSeconds(), relay = "wss://relay.example" } = {}) {
  return signAs(hunter, {
    kind: 30051,
    content,
    created_at,
    tags: [
      ["a", addressOf(bounty), relay],
      ["p", bounty.pubkey],
      ["bounty", JSON.stringify(bounty)],
      ["s", status],
      ["d", `${bounty.id}-${hunter.pubkey.slice(0, 12)}`],
    ],
  });
}

/** A zap receipt from `service` whose zap request `payer` signed for `application`. */
export function zapReceipt(service, payer, application, created_at = nowSeconds()) {
  const request = signAs(payer, {
    kind: 9734,
    created_at,
    tags: [["p", application.pubkey], ["e", application.id], ["amount", "1000000"], ["relays", "wss://relay.example"]],
  });
  return signAs(service, {
    kind: 9735,
    created_at,
    tags: [["p", application.pubkey], ["e", application.id], ["bolt11", "lnbc10u1test"], ["description", JSON.stringify(request)]],
  });
}

/** Text of every element with this test id, in document order. */
export function textsOf(page, testId) {
  return page.getByTestId(testId).allTextContents();
}

/**
 * Waits until the elements with this test id read exactly `expected`; on a
 * time-out the assertion shows what was there instead.
 */
export async function waitForTexts(page, testId, expected, assert) {
  try {
    await page.waitForFunction(
      ([id, want]) =>
        JSON.stringify([...document.querySelectorAll(`[data-testid="${id}"]`)].map((e) => e.textContent)) ===
        JSON.stringify(want),
      [testId, expected],
      { timeout: 10_000 },
    );
  } catch {
    assert.deepEqual(await textsOf(page, testId), expected);
  }
}
