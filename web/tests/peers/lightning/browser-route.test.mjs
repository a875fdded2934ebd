// A page in chromium reaches the Lightning test service at https://ln.test
// through Playwright's routing, with no network and no certificate.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { finalizeEvent } from "nostr-tools";
import { launchBrowser } from "../../browser/harness/browser.mjs";
import { makeUser, nowSeconds } from "../../browser/harness/keys.mjs";
import { LightningService } from "./service.mjs";
import { routeLightning } from "./browser-route.mjs";
import { readInvoice } from "./read-invoice.mjs";

/** What a fetch from the page gives: { status, json } or { failure: the error's name }. */
const fetchInPage = (page, url) =>
  page.evaluate(
    (target) =>
      fetch(target).then(
        async (response) => ({ status: response.status, json: await response.json() }),
        (error) => ({ failure: error.name }),
      ),
    url,
  );

describe("the Lightning test service in the browser", () => {
  let browser;
  let context;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await context?.close();
    await browser?.close();
  });

  it("answers the page's lookup and callback, and resets when unreachable", async () => {
    const service = new LightningService();
    const { payUrl } = service.addUser("hunter");
    context = await browser.newContext();
    await routeLightning(context, service);
    const page = await context.newPage();

    const lookup = await fetchInPage(page, payUrl);
    assert.equal(lookup.status, 200);
    assert.equal(lookup.json.nostrPubkey, service.nostrPubkey);

    const zapRequest = finalizeEvent(
      {
        kind: 9734,
        content: "",
        created_at: nowSeconds(),
        tags: [
          ["p", makeUser().pubkey],
          ["amount", "21000"],
          ["relays", "ws://127.0.0.1:1"],
        ],
      },
      makeUser().secretKey,
    );
    const { json } = await fetchInPage(
      page,
      `${lookup.json.callback}?amount=21000&nostr=${encodeURIComponent(JSON.stringify(zapRequest))}`,
    );
    assert.equal(readInvoice(json.pr).amountMsat, "21000");
    assert.equal(
      service.requests("callback")[0].query.nostr,
      JSON.stringify(zapRequest),
      "the page's text arrives unchanged",
    );

    service.setMode("hunter", "unreachable");
    assert.deepEqual(await fetchInPage(page, payUrl), { failure: "TypeError" });
    assert.equal(service.requests("payRequest").length, 2);
  });
});
