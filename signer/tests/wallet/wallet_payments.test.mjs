// payInvoice through a NIP-47 wallet: our real signer, the wallet test service
// and a real relay on 127.0.0.1, invoices from the Lightning test service.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { ERROR_CODES, sha256Hex, startRelay, startWorld, sleep } from "./harness.mjs";

// A short wait for answers that never come keeps the suite quick.
const QUICK = ["--wallet-timeout", "2"];

function failedText(answer) {
  assert.ok(answer.result?.ErrorPaymentFailed, `expected ErrorPaymentFailed, got ${JSON.stringify(answer)}`);
  return answer.result.ErrorPaymentFailed;
}

function assertNoSecret(world) {
  const secret = world.wallet.connectionUri().match(/secret=([0-9a-f]{64})/)[1];
  const texts = [...world.outputs, world.ledger()];
  for (const text of texts) assert.ok(!text.includes(secret), `the wallet secret leaked into: ${text.slice(0, 300)}`);
}

test("a connected wallet pays with NIP-44, the preimage checks out, and the invoice is never sent twice", async () => {
  const world = await startWorld();
  try {
    const connected = await world.connect();
    assert.equal(connected.status, 0, connected.stderr);
    const walletFile = fs.statSync(path.join(world.dir, "wallet"));
    assert.equal(walletFile.mode & 0o777, 0o600);
    await world.startSigner(QUICK);

    const invoice = await world.invoice(1000);
    const answer = await world.pay(invoice);
    const preimage = answer.result?.Success;
    assert.ok(preimage, JSON.stringify(answer));
    assert.equal(sha256Hex(preimage), invoice.paymentHash);
    assert.equal(world.lightning.invoices().find((i) => i.invoice === invoice.text).settled, true);
    assert.equal(world.wallet.requests.length, 1);
    assert.equal(world.wallet.requests[0].encryption, "nip44_v2");
    assert.equal(world.wallet.requests[0].invoice, invoice.text);

    // Asked again, before and after a restart: the same preimage, from the ledger.
    assert.deepEqual(await world.pay(invoice), answer);
    await world.startSigner(QUICK);
    assert.deepEqual(await world.pay(invoice), answer);
    assert.equal(world.wallet.requests.length, 1, "the paid invoice went to the wallet again");
    assert.equal(world.wallet.lookups.length, 0, "a paid invoice needs no lookup");
    assert.equal(world.wallet.paidMsat(), 1_000_000n);
    assertNoSecret(world);
  } finally {
    await world.close();
  }
});

// The wallet's paid total never passes what the signer allowed.
function assertWithinBudget(world, dailySats) {
  assert.ok(world.wallet.paidMsat() <= BigInt(dailySats) * 1000n, `the wallet paid ${world.wallet.paidMsat()} msat`);
}

test("only NIP-47 codes that prove nothing was attempted free the payment; the others leave it unknown until the wallet says", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    await world.startSigner(QUICK);
    const proven = ["RATE_LIMITED", "QUOTA_EXCEEDED", "INSUFFICIENT_BALANCE", "RESTRICTED", "UNAUTHORIZED", "NOT_IMPLEMENTED", "UNSUPPORTED_ENCRYPTION"];
    for (const code of ERROR_CODES) {
      world.wallet.setMode(`error:${code}`);
      const invoice = await world.invoice(10);
      const text = failedText(await world.pay(invoice));
      assert.equal(world.lightning.invoices().find((i) => i.invoice === invoice.text).settled, false);
      const sent = world.wallet.requests.length;
      world.wallet.setMode("success");
      if (proven.includes(code)) {
        // Nothing moved: the same invoice goes out again, and is paid.
        assert.equal(text, `not paid: the wallet refused the payment: ${code}: test wallet says ${code}`);
        assert.ok((await world.pay(invoice)).result?.Success, code);
        assert.equal(world.wallet.requests.length, sent + 1, code);
        continue;
      }
      assert.equal(text.startsWith(`payment status unknown: the wallet answered ${code}: test wallet says ${code}; money may have moved`), true, text);
      const again = failedText(await world.pay(invoice));
      assert.equal(world.wallet.requests.length, sent, `${code}: sent again`);
      if (code === "PAYMENT_FAILED") {
        // The wallet's lookup says it failed for good: freed, and paid on the next try.
        assert.match(again, /^not paid: the wallet reports the payment failed/);
        assert.ok((await world.pay(invoice)).result?.Success, code);
        assert.equal(world.wallet.requests.length, sent + 1, code);
      } else {
        // The wallet knows nothing of it (NOT_FOUND): still unknown.
        assert.match(again, /^payment status unknown: the wallet has not told how it ended \(the wallet's lookup answered NOT_FOUND/);
      }
    }
    assertNoSecret(world);
  } finally {
    await world.close();
  }
});

test("no trustworthy answer is 'payment status unknown', counted against the budget and never sent again", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    // 5 + 5 + 5 + 5 unknown, then a 1-sat payment still fits 21 but not 20.
    await world.startSigner([...QUICK, "--max-daily-sats", "20"]);
    const cases = [
      ["silence", /^payment status unknown: no answer from the wallet in time/],
      ["other-request", /^payment status unknown: no answer from the wallet in time/],
      ["other-key", /^payment status unknown: no answer from the wallet in time/],
      ["wrong-preimage", /^payment status unknown: the wallet answered with a preimage that does not match/],
    ];
    for (const [mode, expected] of cases) {
      world.wallet.setMode(mode);
      const invoice = await world.invoice(5);
      const sent = world.wallet.requests.length;
      assert.match(failedText(await world.pay(invoice)), expected, mode);
      assert.equal(world.wallet.requests.length, sent + 1, mode);
      // Asked again, the signer asks the wallet (lookup_invoice) instead of
      // paying: what was paid is answered with the true preimage.
      world.wallet.setMode("success");
      const again = await world.pay(invoice);
      if (mode === "silence") {
        assert.match(failedText(again), /^payment status unknown: the wallet has not told how it ended \(the wallet reports the payment pending\)/);
      } else {
        assert.equal(sha256Hex(again.result?.Success ?? ""), invoice.paymentHash, `${mode}: ${JSON.stringify(again)}`);
      }
      assert.equal(world.wallet.requests.length, sent + 1, `${mode}: sent again`);
    }
    assert.equal(world.wallet.lookups.length, cases.length);
    assert.match(failedText(await world.pay(await world.invoice(1))), /over the budget: 20 sats spent in the last 24 hours/);
    assertWithinBudget(world, 20);
    assertNoSecret(world);
  } finally {
    await world.close();
  }
});

test("a wallet that offers only NIP-04 is paid with NIP-04", async () => {
  const world = await startWorld({ encryptions: null });
  try {
    await world.connect();
    await world.startSigner(QUICK);
    const invoice = await world.invoice(21);
    const answer = await world.pay(invoice);
    assert.equal(sha256Hex(answer.result?.Success ?? ""), invoice.paymentHash, JSON.stringify(answer));
    assert.equal(world.wallet.requests[0].encryption, "nip04");
  } finally {
    await world.close();
  }
});

test("the budget caps each payment and the day, and the day's total survives a restart", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    const budget = [...QUICK, "--max-payment-sats", "1000", "--max-daily-sats", "2500"];
    await world.startSigner(budget);
    const big = failedText(await world.pay(await world.invoice(1001)));
    assert.equal(big, "over the budget: 1001 sats is more than the limit of 1000 sats per payment");
    assert.ok((await world.pay(await world.invoice(1000))).result?.Success);
    assert.ok((await world.pay(await world.invoice(1000))).result?.Success);
    const dayText = /over the budget: 2000 sats spent in the last 24 hours and 1000 more would pass the daily limit of 2500 sats/;
    assert.match(failedText(await world.pay(await world.invoice(1000))), dayText);

    await world.startSigner(budget);
    assert.match(failedText(await world.pay(await world.invoice(1000))), dayText);
    assert.ok((await world.pay(await world.invoice(500))).result?.Success);
    assert.equal(world.wallet.requests.length, 3);
  } finally {
    await world.close();
  }
});

test("a damaged payment log stops payments with a clear text, and nothing else", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    await world.startSigner(QUICK);
    assert.ok((await world.pay(await world.invoice(100))).result?.Success);
    fs.appendFileSync(path.join(world.dir, "payments.log"), '{"time":1,"payment_hash":"zz"}\n');
    await world.startSigner(QUICK);
    const text = failedText(await world.pay(await world.invoice(100)));
    assert.match(text, /^payment status unknown: payments are refused until the payment log is repaired: .*payments\.log: line 3 is damaged/);
    assert.equal(world.wallet.requests.length, 1);
    assert.match((await world.call("getPublicKey")).result, /^[0-9a-f]{64}$/);
  } finally {
    await world.close();
  }
});

test("other requests are answered while a payment waits for the wallet", async () => {
  const world = await startWorld({ walletMode: "silence" });
  try {
    await world.connect();
    await world.startSigner(["--wallet-timeout", "5"]);
    const order = [];
    const payment = world.pay(await world.invoice(10)).then(() => order.push("payment"));
    while (world.wallet.requests.length === 0) await sleep(20);
    await world.call("getPublicKey").then(() => order.push("getPublicKey"));
    await world.call("signEvent", { created_at: 1, kind: 1, tags: [], content: "x" }).then(() => order.push("signEvent"));
    await payment;
    assert.deepEqual(order, ["getPublicKey", "signEvent", "payment"]);
  } finally {
    await world.close();
  }
});

test("connecting and disconnecting a wallet", async () => {
  const world = await startWorld();
  try {
    const secret = world.wallet.connectionUri().match(/secret=([0-9a-f]{64})/)[1];
    const walletPath = path.join(world.dir, "wallet");
    const bad = [
      world.wallet.connectionUri().replace(/secret=[0-9a-f]{64}/, `secret=${"f".repeat(64)}`),
      world.wallet.connectionUri().replace(/relay=[^&]*/, "relay=ws%3A%2F%2Frelay.example"),
      world.wallet.connectionUri().replace("nostr+walletconnect://", "https://"),
      "",
    ];
    for (const uri of bad) {
      const result = await world.connect(uri);
      assert.notEqual(result.status, 0, uri);
      assert.match(result.stderr, /not a wallet connection/);
      assert.equal(fs.existsSync(walletPath), false);
    }
    await world.startSigner(QUICK);
    assert.equal(failedText(await world.pay(await world.invoice(10))), "no wallet is configured in this signer");
    assert.match(world.signer.output.stdout + world.signer.output.stderr, /payments are off/);

    assert.equal((await world.connect()).status, 0);
    const again = await world.connect();
    assert.notEqual(again.status, 0);
    assert.match(again.stderr, /already exists/);

    await world.stopSigner();
    fs.chmodSync(walletPath, 0o644);
    const refused = world.run(["--key-file", world.keyFile, "--socket", world.socket]);
    assert.notEqual(refused.status, 0);
    assert.match(refused.stderr, /accessible by group or others/);
    fs.chmodSync(walletPath, 0o600);

    const off = world.run(["--disconnect-wallet", "--key-file", world.keyFile]);
    assert.equal(off.status, 0, off.stderr);
    assert.equal(fs.existsSync(walletPath), false);
    assert.notEqual(world.run(["--disconnect-wallet", "--key-file", world.keyFile]).status, 0);
    for (const text of world.outputs) assert.ok(!text.includes(secret));
  } finally {
    await world.close();
  }
});

test("amounts are counted as paid: a payment hash reused after a proven failure counts the new amount, and routing fees count", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    const budget = [...QUICK, "--max-payment-sats", "100", "--max-daily-sats", "150"];
    await world.startSigner(budget);
    world.wallet.setMode("error:INSUFFICIENT_BALANCE");
    const small = world.invoiceFor(1000);
    assert.match(failedText(await world.pay(small)), /^not paid: the wallet refused the payment: INSUFFICIENT_BALANCE/);
    world.wallet.setMode("success");
    const reused = world.invoiceFor(100_000, small.preimage);
    assert.equal(reused.paymentHash, small.paymentHash);
    assert.equal((await world.pay(reused)).result?.Success, small.preimage);
    // Paid once: the small invoice of that hash is answered, not paid.
    assert.equal((await world.pay(small)).result?.Success, small.preimage);

    // 100 counted, not 1; across a restart too.
    const dayText = /^over the budget: 100 sats spent in the last 24 hours and 51 more would pass the daily limit of 150 sats/;
    assert.match(failedText(await world.pay(world.invoiceFor(51_000))), dayText);
    await world.startSigner(budget);
    assert.match(failedText(await world.pay(world.invoiceFor(51_000))), dayText);

    // 40 sats and 5.5 sats of fees count as 46.
    world.wallet.feesMsat = 5_500;
    assert.ok((await world.pay(world.invoiceFor(40_000))).result?.Success);
    assert.match(failedText(await world.pay(world.invoiceFor(5_000))), /^over the budget: 146 sats spent/);
    world.wallet.feesMsat = 0;
    assert.ok((await world.pay(world.invoiceFor(4_000))).result?.Success);

    assert.equal(world.wallet.requests.length, 4);
    assertWithinBudget(world, 150);
  } finally {
    await world.close();
  }
});

test("a wallet that settles and then answers PAYMENT_FAILED: unknown and counted; asked again, answered from lookup_invoice, never sent again", async () => {
  const world = await startWorld({ walletMode: "settle-then-fail" });
  try {
    await world.connect();
    const budget = [...QUICK, "--max-payment-sats", "100", "--max-daily-sats", "150"];
    await world.startSigner(budget);
    const invoice = await world.invoice(100);
    const text = failedText(await world.pay(invoice));
    assert.ok(text.startsWith("payment status unknown: the wallet answered PAYMENT_FAILED: test wallet timed out"), text);
    world.wallet.setMode("success");
    assert.match(failedText(await world.pay(await world.invoice(100))), /^over the budget: 100 sats spent/);

    const again = await world.pay(invoice);
    assert.equal(sha256Hex(again.result?.Success ?? ""), invoice.paymentHash, JSON.stringify(again));
    assert.equal(world.wallet.lookups.length, 1);
    // Recorded paid: a restart answers from the ledger, asking nothing.
    await world.startSigner(budget);
    assert.deepEqual(await world.pay(invoice), again);
    assert.equal(world.wallet.lookups.length, 1);
    assert.equal(world.wallet.requests.length, 1);
    assertWithinBudget(world, 150);
  } finally {
    await world.close();
  }
});

test("a relay that answers OK false yet passes the request on: counted, never sent again", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    await world.startSigner([...QUICK, "--max-payment-sats", "100", "--max-daily-sats", "150"]);
    const refusal = world.relay.refuse((event) => event.kind === 23194, "blocked: not taking it", { forward: true });
    // The wallet got it and its answer comes back: paid, whatever the relay said.
    const first = await world.invoice(100);
    assert.equal(sha256Hex((await world.pay(first)).result?.Success ?? ""), first.paymentHash);

    // The answer is lost too: unknown, and counted.
    const lost = world.relay.refuse((event) => event.kind === 23195, "blocked: no answers");
    const second = await world.invoice(50);
    assert.match(failedText(await world.pay(second)), /^payment status unknown: /);
    assert.match(failedText(await world.pay(await world.invoice(1))), /^over the budget: 150 sats spent/);
    assert.match(failedText(await world.pay(second)), /^payment status unknown: the wallet has not told how it ended/);
    lost.allow();
    assert.equal(sha256Hex((await world.pay(second)).result?.Success ?? ""), second.paymentHash);
    refusal.allow();

    assert.deepEqual(world.wallet.requests.map((request) => request.invoice), [first.text, second.text]);
    assertWithinBudget(world, 150);
  } finally {
    await world.close();
  }
});

test("an amount past 21 million bitcoin, up to 2^64 msat, is refused before anything is sent", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    await world.startSigner([...QUICK, "--max-payment-sats", "1", "--max-daily-sats", "1"]);
    const cap = 21_000_000n * 100_000_000n * 1000n;
    for (const amount of [2n ** 64n - 1n, 18_446_744_073_709_551_000n, cap + 1000n]) {
      assert.equal((await world.pay(world.invoiceFor(amount))).result, "ErrorMalformedInvoice", String(amount));
    }
    assert.match(failedText(await world.pay(world.invoiceFor(cap))), /^over the budget: 2100000000000000 sats is more than the limit of 1 sats per payment/);
    assert.equal(world.wallet.requests.length, 0);
  } finally {
    await world.close();
  }
});

test("an invoice of a test network is refused before anything is counted or sent", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    await world.startSigner(QUICK);
    for (const network of ["tb", "tbs", "bcrt", "sb"]) {
      const invoice = world.invoiceFor(1000, undefined, { network });
      assert.ok(invoice.text.startsWith(`ln${network}10n1`), invoice.text);
      assert.equal(failedText(await world.pay(invoice)), "this invoice is for another network (testnet/regtest)", network);
    }
    assert.equal(world.wallet.requests.length, 0);
    assert.equal(world.wallet.lookups.length, 0);
    assert.equal(world.ledger(), "", "a refused invoice was written to the payment log");
    // The same signer still pays an invoice of the main network.
    assert.ok((await world.pay(world.invoiceFor(1000))).result?.Success);
    assert.equal(world.wallet.requests.length, 1);
  } finally {
    await world.close();
  }
});

test("an invoice being paid is not sent twice at once; without lookup_invoice an unknown payment stays unknown", async () => {
  const world = await startWorld({ walletMode: "silence", methods: ["pay_invoice", "get_info"] });
  try {
    await world.connect();
    await world.startSigner(QUICK);
    const invoice = await world.invoice(10);
    const first = world.pay(invoice);
    while (world.wallet.requests.length === 0) await sleep(20);
    assert.match(failedText(await world.pay(invoice)), /^payment status unknown: the invoice with payment hash [0-9a-f]{64} is being paid; it is not sent again/);
    assert.match(failedText(await first), /^payment status unknown: no answer from the wallet in time/);
    world.wallet.setMode("success");
    assert.match(
      failedText(await world.pay(invoice)),
      /^payment status unknown: the wallet has not told how it ended \(cannot ask the wallet: the wallet does not offer lookup_invoice\)/,
    );
    assert.equal(world.wallet.requests.length, 1);
    assert.equal(world.wallet.lookups.length, 0);
  } finally {
    await world.close();
  }
});

test("SIGTERM while a payment waits for the wallet: a clean exit; after a restart the payment is asked about, not sent again", async () => {
  const world = await startWorld({ walletMode: "silence" });
  try {
    await world.connect();
    await world.startSigner(["--wallet-timeout", "30"]);
    const invoice = await world.invoice(10);
    const payment = world.pay(invoice).catch((error) => error);
    while (world.wallet.requests.length === 0) await sleep(20);
    // Under the sanitizer build a use of the freed loop ends the process with
    // a report and another exit code.
    assert.deepEqual(await world.stopSigner(), { code: 0, signal: null });
    assert.match(world.outputs.join(""), /stopping on SIGTERM/);
    await payment;

    await world.startSigner(QUICK);
    assert.match(failedText(await world.pay(invoice)), /^payment status unknown: the wallet has not told how it ended \(the wallet reports the payment pending\)/);
    assert.equal(world.wallet.requests.length, 1);
    assert.equal(world.wallet.lookups.length, 1);
  } finally {
    await world.close();
  }
});

test("the newest info event of all the wallet's relays counts, and once it offered NIP-44 nothing goes out with NIP-04", async () => {
  const world = await startWorld();
  const stale = await startRelay();
  try {
    // A relay listed first that serves an hour-old info event without NIP-44.
    await stale.publish(world.wallet.infoEvent({ encryptions: null, createdAt: Math.floor(Date.now() / 1000) - 3600 }));
    const uri = world.wallet.connectionUri().replace("?", `?relay=${encodeURIComponent(stale.url)}&`);
    assert.equal((await world.connect(uri)).status, 0);
    await world.startSigner(QUICK);
    assert.ok((await world.pay(await world.invoice(10))).result?.Success);
    assert.equal(world.wallet.requests[0].encryption, "nip44_v2");
    const memory = fs.readFileSync(path.join(world.dir, "wallet-encryption"), "utf8");
    assert.equal(memory, `nip44_v2 ${world.wallet.walletPubkey}\n`);

    // Later the wallet's newest info event drops the tag (NIP-04 only).
    await world.stopSigner();
    await world.wallet.publishInfo({ encryptions: null });
    await world.startSigner(QUICK);
    const invoice = await world.invoice(10);
    assert.match(failedText(await world.pay(invoice)), /^not paid: the wallet's newest info event no longer offers NIP-44 v2/);
    assert.equal(world.wallet.requests.length, 1);
    assert.equal(world.lightning.invoices().find((i) => i.invoice === invoice.text).settled, false);
  } finally {
    await stale.close();
    await world.close();
  }
});

test("a paid line of an older log kept no preimage: the wallet's lookup gives it back; without one it never reads as not paid", async () => {
  const stripPreimages = (world) => {
    const file = path.join(world.dir, "payments.log");
    const lines = world.ledger().trimEnd().split("\n").map((line) => {
      const { preimage: _dropped, ...older } = JSON.parse(line);
      return JSON.stringify(older);
    });
    fs.writeFileSync(file, lines.join("\n") + "\n", { mode: 0o600 });
  };
  for (const methods of [undefined, ["pay_invoice", "get_info"]]) {
    const world = await startWorld(methods ? { methods } : {});
    try {
      await world.connect();
      await world.startSigner(QUICK);
      const invoice = await world.invoice(10);
      const paid = (await world.pay(invoice)).result?.Success;
      assert.ok(paid);
      await world.stopSigner();
      stripPreimages(world);
      await world.startSigner(QUICK);
      const again = await world.pay(invoice);
      if (methods) {
        assert.match(failedText(again), /^payment status unknown: the payment log says this invoice was paid/);
      } else {
        assert.equal(again.result?.Success, paid);
        assert.equal(world.wallet.lookups.length, 1);
        // The proof is kept now: the next answer needs no lookup.
        assert.equal((await world.pay(invoice)).result?.Success, paid);
        assert.equal(world.wallet.lookups.length, 1);
      }
      assert.equal(world.wallet.requests.length, 1, "the paid invoice went to the wallet again");
      assert.equal(world.wallet.paidMsat(), 10_000n);
    } finally {
      await world.close();
    }
  }
});

test("a second signer on the same key, on a socket of its own, does not start: one budget for one key", async () => {
  const world = await startWorld();
  try {
    await world.connect();
    await world.startSigner(["--max-daily-sats", "150"]);
    // Run to its end: it must refuse at once rather than serve beside the first.
    const second = world.run(["--key-file", world.keyFile, "--socket", path.join(world.dir, "second.sock"), "--max-daily-sats", "150"]);
    assert.notEqual(second.status, 0);
    assert.match(second.stderr, /another signer is running with the key/);
    assert.ok(!fs.existsSync(path.join(world.dir, "second.sock")));
    assert.ok((await world.pay(await world.invoice(100))).result?.Success);
    assert.match(failedText(await world.pay(await world.invoice(100))), /^over the budget/);
    assert.equal(world.wallet.paidMsat(), 100_000n);
  } finally {
    await world.close();
  }
});
