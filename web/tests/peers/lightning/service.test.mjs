// The Lightning test service as a payer meets it: pay-request lookup,
// callback with a signed zap request, a real invoice, settling, and the
// zap receipt on a real relay; then every misbehaviour and every zap
// request a server must refuse.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex, hexToBytes } from "@noble/hashes/utils.js";
import { bech32 } from "@scure/base";
import { finalizeEvent, verifyEvent } from "nostr-tools";
import { startRelay } from "../../browser/harness/relay.mjs";
import { makeUser, nowSeconds } from "../../browser/harness/keys.mjs";
import { LightningService, RESET } from "./service.mjs";
import { encodeLnurl } from "./lnurl.mjs";
import { readInvoice } from "./read-invoice.mjs";

const sha256Hex = (text) => bytesToHex(sha256(new TextEncoder().encode(text)));
const APPLICATION_ID = "a".repeat(64);
const FOREIGN_RELAY = "wss://relay.example";

let relay;
before(async () => {
  relay = await startRelay();
});
after(() => relay.close());

/** A signed zap request from `sender` for `recipient`, as the page builds it; `change` edits the draft first. */
function zapRequest(sender, recipient, amountMsat, change = (draft) => draft) {
  const draft = {
    kind: 9734,
    content: "",
    created_at: nowSeconds(),
    tags: [
      ["p", recipient.pubkey],
      ["amount", String(amountMsat)],
      ["relays", relay.url, FOREIGN_RELAY],
      ["e", APPLICATION_ID],
    ],
  };
  return finalizeEvent(change(draft), sender.secretKey);
}

async function answerOf(service, url) {
  const reply = await service.respond({ url });
  return reply === RESET ? RESET : JSON.parse(reply.body);
}

/** The callback URL with amount and nostr appended as LUD-06 and NIP-57 say. */
function callbackUrl(callback, amountMsat, zapText) {
  const query = `amount=${amountMsat}${zapText === undefined ? "" : `&nostr=${encodeURIComponent(zapText)}`}`;
  return `${callback}${callback.includes("?") ? "&" : "?"}${query}`;
}

describe("a zap through the Lightning test service", () => {
  for (const callbackWithQuery of [false, true]) {
    it(`issues a checked invoice and publishes its receipt (callback ${callbackWithQuery ? "with" : "without"} a query)`, async () => {
      const service = new LightningService();
      const sender = makeUser();
      const hunter = makeUser();
      const { lud16, payUrl } = service.addUser("hunter", { callbackWithQuery });
      assert.equal(lud16, "hunter@ln.test");

      const payRequest = await answerOf(service, payUrl);
      assert.equal(payRequest.tag, "payRequest");
      assert.equal(payRequest.allowsNostr, true);
      assert.equal(payRequest.nostrPubkey, service.nostrPubkey);
      assert.ok(payRequest.minSendable <= 21000 && payRequest.maxSendable >= 21000);
      assert.deepEqual(
        JSON.parse(payRequest.metadata).map(([type]) => type),
        ["text/plain", "text/identifier"],
      );
      assert.equal(new URL(payRequest.callback).origin, "https://ln.test");
      assert.equal(new URL(payRequest.callback).search !== "", callbackWithQuery);

      const zapText = JSON.stringify(zapRequest(sender, hunter, 21000));
      const { pr } = await answerOf(service, callbackUrl(payRequest.callback, 21000, zapText));
      const invoice = readInvoice(pr);
      assert.equal(invoice.amountMsat, "21000");
      assert.equal(invoice.descriptionHash, sha256Hex(zapText));
      assert.equal(invoice.payee, service.nodePubkey, "signed by the node key with the right recovery id");
      assert.match(invoice.paymentSecret, /^[0-9a-f]{64}$/);
      assert.equal(invoice.features.payment_secret, "required");
      assert.ok(invoice.timestamp + invoice.expiry > nowSeconds());
      assert.deepEqual(
        service.invoices().map((entry) => [entry.invoice, entry.settled]),
        [[pr, false]],
      );

      const { preimage, published } = service.settle(pr);
      assert.equal(bytesToHex(sha256(hexToBytes(preimage))), invoice.paymentHash);
      assert.deepEqual(await published, { accepted: [relay.url], skipped: [FOREIGN_RELAY] });

      const receipts = await relay.query({ kinds: [9735], "#e": [APPLICATION_ID], "#P": [sender.pubkey] });
      assert.equal(receipts.length, 1);
      const [receipt] = receipts;
      assert.ok(verifyEvent(receipt));
      assert.equal(receipt.pubkey, service.nostrPubkey);
      assert.deepEqual(receipt.tags, [
        ["p", hunter.pubkey],
        ["P", sender.pubkey],
        ["e", APPLICATION_ID],
        ["bolt11", pr],
        ["description", zapText],
        ["preimage", preimage],
      ]);

      assert.throws(() => service.settle(pr), /already settled/);
      assert.throws(() => service.settle("lnbc1unknown"), /unknown invoice/);
      assert.deepEqual(
        service.log.map((entry) => [entry.type, entry.user]),
        [
          ["payRequest", "hunter"],
          ["callback", "hunter"],
        ],
      );
      assert.equal(service.requests("callback")[0].query.nostr, zapText);
    });
  }

  it("gives each user an lud06 LNURL that decodes to its pay URL", () => {
    const service = new LightningService();
    const { lud06, payUrl } = service.addUser("satoshi");
    const { prefix, words } = bech32.decode(lud06, false);
    assert.equal(prefix, "lnurl");
    assert.equal(new TextDecoder().decode(bech32.fromWords(words)), payUrl);
    assert.equal(payUrl, "https://ln.test/.well-known/lnurlp/satoshi");
    // The example of LUD-01.
    assert.equal(
      encodeLnurl("https://service.com/api?q=3fc3645b439ce8e7f2553a69e5267081d96dcd340693afabe04be7b0ccd178df"),
      "LNURL1DP68GURN8GHJ7UM9WFMXJCM99E3K7MF0V9CXJ0M385EKVCENXC6R2C35XVUKXEFCV5MKVV34X5EKZD3EV56NYD3HXQURZEPEXEJXXEPNXSCRVWFNV9NXZCN9XQ6XYEFHVGCXXCMYXYMNSERXFQ5FNS".toLowerCase(),
    );
  });
});

/** Runs one zap of 21 sats to `name` as far as the service lets it go. */
async function zapThrough(service, name) {
  const sender = makeUser();
  const hunter = makeUser();
  const payRequest = await answerOf(service, service.payUrl(name));
  if (payRequest === RESET) return { payRequest };
  const zapText = JSON.stringify(zapRequest(sender, hunter, 21000));
  const answer = await answerOf(service, callbackUrl(payRequest.callback, 21000, zapText));
  if (answer === RESET || !answer.pr) return { payRequest, answer };
  const invoice = readInvoice(answer.pr);
  let settled;
  try {
    settled = service.settle(answer.pr);
    await settled.published;
  } catch (error) {
    settled = { error: error.message };
  }
  const receipts = await relay.query({ kinds: [9735], "#P": [sender.pubkey] });
  return { payRequest, answer, zapText, invoice, settled, receipts };
}

const MODE_CASES = [
  [
    "no-allows-nostr",
    (service, { payRequest }) => {
      assert.equal(payRequest.allowsNostr, undefined);
      assert.equal(payRequest.nostrPubkey, service.nostrPubkey);
    },
  ],
  [
    "no-nostr-pubkey",
    (service, { payRequest }) => {
      assert.equal(payRequest.allowsNostr, true);
      assert.equal(payRequest.nostrPubkey, undefined);
    },
  ],
  [
    "unreachable",
    async (service, { payRequest }) => {
      assert.equal(payRequest, RESET);
      assert.equal(await service.respond({ url: "/lnurlp/user/callback?amount=21000" }), RESET);
      assert.equal(service.requests("callback", "user").length, 1, "the reset request is still logged");
    },
  ],
  [
    "error",
    (service, { answer }) => {
      assert.deepEqual(answer, { status: "ERROR", reason: "route not found" });
      assert.deepEqual(service.invoices(), []);
    },
    { reason: "route not found" },
  ],
  [
    "no-pr",
    (service, { answer }) => {
      assert.deepEqual(answer, { routes: [] });
      assert.deepEqual(service.invoices(), []);
    },
  ],
  [
    "wrong-amount",
    (service, { invoice, zapText }) => {
      assert.equal(invoice.amountMsat, "22000");
      assert.equal(invoice.descriptionHash, sha256Hex(zapText));
    },
  ],
  [
    "wrong-description-hash",
    (service, { invoice, zapText }) => {
      assert.equal(invoice.amountMsat, "21000");
      assert.notEqual(invoice.descriptionHash, sha256Hex(zapText));
    },
  ],
  [
    "expired",
    (service, { invoice, settled, receipts }) => {
      assert.ok(invoice.timestamp + invoice.expiry < nowSeconds());
      assert.match(settled.error, /expired/);
      assert.equal(receipts.length, 0);
    },
  ],
  [
    "no-receipt",
    (service, { invoice, settled, receipts }) => {
      assert.equal(bytesToHex(sha256(hexToBytes(settled.preimage))), invoice.paymentHash);
      assert.equal(settled.receipt, undefined);
      assert.equal(receipts.length, 0);
    },
  ],
  [
    "receipt-wrong-key",
    (service, { receipts }) => {
      assert.equal(receipts.length, 1);
      assert.ok(verifyEvent(receipts[0]));
      assert.notEqual(receipts[0].pubkey, service.nostrPubkey);
    },
  ],
];

describe("misbehaviour on demand", () => {
  for (const [mode, check, options = {}] of MODE_CASES) {
    it(mode, async () => {
      const service = new LightningService();
      service.addUser("user", { mode, ...options });
      await check(service, await zapThrough(service, "user"));
    });
  }

  it("a service-wide mode holds for every user without a mode of its own", async () => {
    const service = new LightningService();
    service.addUser("plain");
    service.addUser("own", { mode: "honest" });
    service.setMode(null, "unreachable");
    assert.equal(await service.respond({ url: service.payUrl("plain") }), RESET);
    assert.equal((await answerOf(service, service.payUrl("own"))).tag, "payRequest");
    assert.throws(() => service.setMode("nobody", "honest"), /no user/);
    assert.throws(() => service.setMode(null, "sleepy"), /unknown mode/);
  });
});

const drop = (name) => (draft) => ({ ...draft, tags: draft.tags.filter((tag) => tag[0] !== name) });
const add =
  (...tags) =>
  (draft) => ({ ...draft, tags: [...draft.tags, ...tags] });

const INVALID_ZAP_REQUESTS = [
  ["a signature that does not match", (s, h) => ({ ...zapRequest(s, h, 21000), content: "changed" }), /signature/],
  ["another kind", (s, h) => zapRequest(s, h, 21000, (draft) => ({ ...draft, kind: 1 })), /kind 9734/],
  ["no tags", (s, h) => zapRequest(s, h, 21000, (draft) => ({ ...draft, tags: [] })), /no tags/],
  ["no p tag", (s, h) => zapRequest(s, h, 21000, drop("p")), /one p tag/],
  ["two p tags", (s, h) => zapRequest(s, h, 21000, add(["p", s.pubkey])), /one p tag/],
  ["two e tags", (s, h) => zapRequest(s, h, 21000, add(["e", "b".repeat(64)])), /more than one e/],
  ["two P tags", (s, h) => zapRequest(s, h, 21000, add(["P", s.pubkey], ["P", h.pubkey])), /more than one P/],
  ["an a tag that is no coordinate", (s, h) => zapRequest(s, h, 21000, add(["a", "30050"])), /coordinate/],
  ["an amount tag other than the amount parameter", (s, h) => zapRequest(s, h, 22000), /amount/],
  ["no JSON", () => "{", /JSON/],
];

describe("zap requests a server must refuse", () => {
  for (const [what, make, reason] of INVALID_ZAP_REQUESTS) {
    it(`answers ERROR for ${what} and issues no invoice`, async () => {
      const service = new LightningService();
      service.addUser("hunter");
      const made = make(makeUser(), makeUser());
      const text = typeof made === "string" ? made : JSON.stringify(made);
      const answer = await answerOf(service, callbackUrl(`${service.origin}/lnurlp/hunter/callback`, 21000, text));
      assert.equal(answer.status, "ERROR");
      assert.match(answer.reason, reason);
      assert.deepEqual(service.invoices(), []);
    });
  }

  it("answers ERROR without a whole amount in range", async () => {
    const service = new LightningService();
    service.addUser("hunter");
    for (const query of ["", "?amount=21.5", "?amount=1"]) {
      const answer = await answerOf(service, `${service.origin}/lnurlp/hunter/callback${query}`);
      assert.equal(answer.status, "ERROR", query);
    }
    assert.deepEqual(service.invoices(), []);
  });
});
