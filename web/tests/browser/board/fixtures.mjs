// Signed board events for seeding the test relay.
import { createHash } from "node:crypto";
import { nip19 } from "nostr-tools";
import { nowSeconds, signAs } from "../harness/index.mjs";

/** A kind-30050 bounty; pass `null` for a tag to leave it out. */
export function bountyEvent(
  author,
  { d, title, reward = "1000", status = "open", topic = "bitcoin", content = "", created_at = nowSeconds() },
) {
  const tags = [];
  if (d !== null) tags.push(["d", d]);
  if (title !== null) tags.push(["title", title]);
  if (status !== null) tags.push(["s", status]);
  if (reward !== null) tags.push(["reward", reward]);
  tags.push(["c", "BTC"]);
  if (topic !== null) tags.push(["t", topic]);
  return signAs(author, { kind: 30050, content, tags, created_at });
}

const dOf = (bounty) => bounty.tags.find((t) => t[0] === "d")[1];

export const addressOf = (bounty) => `30050:${bounty.pubkey}:${dOf(bounty)}`;

export function naddrOf(bounty, relays = []) {
  return nip19.naddrEncode({ kind: bounty.kind, pubkey: bounty.pubkey, identifier: dOf(bounty), relays });
}

// The "d" the page gives an application: the bounty id, "-", and 12 hex digits
// of the SHA-256 of the bounty id and the hunter's key.
const applicationD = (bounty, hunter) =>
  `${bounty.id}-${createHash("sha256")
    .update(bounty.id + hunter.pubkey)
    .digest("hex")
    .slice(0, 12)}`;

/** A kind-30051 application of `hunter` for `bounty`, as the page writes it. */
export function applicationEvent(
  hunter,
  bounty,
  { status = "applied", content = "", created_at = nowSeconds(), relay = "wss://relay.example" } = {},
) {
  return signAs(hunter, {
    kind: 30051,
    content,
    created_at,
    tags: [
      ["a", addressOf(bounty), relay],
      ["p", bounty.pubkey],
      ["bounty", JSON.stringify(bounty)],
      ["s", status],
      ["d", applicationD(bounty, hunter)],
    ],
  });
}

/** A zap receipt from `service` whose zap request `payer` signed for `application`. */
export function zapReceipt(service, payer, application, created_at = nowSeconds()) {
  const request = signAs(payer, {
    kind: 9734,
    created_at,
    tags: [
      ["p", application.pubkey],
      ["e", application.id],
      ["amount", "1000000"],
      ["relays", "wss://relay.example"],
    ],
  });
  return signAs(service, {
    kind: 9735,
    created_at,
    tags: [
      ["p", application.pubkey],
      ["e", application.id],
      ["bolt11", "lnbc10u1test"],
      ["description", JSON.stringify(request)],
    ],
  });
}

/**
 * Answers the session's requests to URLs matching `pattern` with the body
 * `bodies` holds for the URL, or a 404. Returns the asked URLs, in order.
 */
export async function answerFrom(session, pattern, contentType, bodies) {
  const asked = [];
  await session.context.route(pattern, (route) => {
    const url = route.request().url();
    asked.push(url);
    return Object.hasOwn(bodies, url)
      ? route.fulfill({ status: 200, contentType, body: bodies[url] })
      : route.fulfill({ status: 404, body: "" });
  });
  return asked;
}

/** Waits until the page has read a response from a URL containing `urlPart` and drawn a frame after it. */
export async function drawnAfterResponse(page, urlPart) {
  await page.waitForFunction(
    (part) => performance.getEntriesByType("resource").some((e) => e.name.includes(part) && e.responseEnd > 0),
    urlPart,
  );
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

/**
 * Waits until the list on the page has heard from every relay: lists fill as
 * relays answer, and its refresh control is enabled again once they all have.
 */
export async function waitForListLoaded(page) {
  await page.getByRole("button", { name: "Refresh" }).and(page.locator(":enabled")).waitFor();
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
