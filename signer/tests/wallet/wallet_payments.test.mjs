// payInvoice through a NIP-47 wallet: our real signer, the wallet test service
// and a real relay on 127.0.0.1, invoices from the Lightning test service.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { ERROR_CODES, sha256Hex, startWorld, sleep } from "./harness.mjs";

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
    const connected = world.connect();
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

    assert.match(failedText(await world.pay(invoice)), /already paid/);
    assert.equal(world.wallet.requests.length, 1, "the paid invoice went to the wallet again");
    assert.match(world.ledger(), new RegExp(`"payment_hash":"${invoice.paymentHash}","amount_sat":1000,"outcome":"paid"`));
    assertNoSecret(world);
  } finally {
    await world.close();
  }
});

test("each NIP-47 error code is a failed payment with the wallet's code and message, and may be tried again", async () => {
  const world = await startWorld();
  try {
    world.connect();
    await world.startSigner(QUICK);
    for (const code of ERROR_CODES) {
      world.wallet.setMode(`error:${code}`);
      const invoice = await world.invoice(10);
      const text = failedText(await world.pay(invoice));
      assert.equal(text, `the wallet refused the payment: ${code}: test wallet says ${code}`);
      assert.equal(world.lightning.invoices().find((i) => i.invoice === invoice.text).settled, false);
    }
    // A refused payment moved nothing: the same invoice goes out again.
    world.wallet.setMode("error:RATE_LIMITED");
    const invoice = await world.invoice(10);
    failedText(await world.pay(invoice));
    world.wallet.setMode("success");
    assert.ok((await world.pay(invoice)).result?.Success);
    assertNoSecret(world);
  } finally {
    await world.close();
  }
});

test("no trustworthy answer is 'payment status unknown', counted against the budget and never sent again", async () => {
  const world = await startWorld();
  try {
    world.connect();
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
      world.wallet.setMode("success");
      assert.match(failedText(await world.pay(invoice)), /unknown outcome; it is not sent again/, mode);
      assert.equal(world.wallet.requests.length, sent + 1, `${mode}: sent again`);
    }
    assert.match(failedText(await world.pay(await world.invoice(1))), /over the budget: 20 sats spent in the last 24 hours/);
    assertNoSecret(world);
  } finally {
    await world.close();
  }
});

test("a wallet that offers only NIP-04 is paid with NIP-04", async () => {
  const world = await startWorld({ encryptions: null });
  try {
    world.connect();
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
    world.connect();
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
    world.connect();
    await world.startSigner(QUICK);
    assert.ok((await world.pay(await world.invoice(100))).result?.Success);
    fs.appendFileSync(path.join(world.dir, "payments.log"), '{"time":1,"payment_hash":"zz"}\n');
    await world.startSigner(QUICK);
    const text = failedText(await world.pay(await world.invoice(100)));
    assert.match(text, /^payments are refused until the payment log is repaired: .*payments\.log: line 3 is damaged/);
    assert.equal(world.wallet.requests.length, 1);
    assert.match((await world.call("getPublicKey")).result, /^[0-9a-f]{64}$/);
  } finally {
    await world.close();
  }
});

test("other requests are answered while a payment waits for the wallet", async () => {
  const world = await startWorld({ walletMode: "silence" });
  try {
    world.connect();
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
      const result = world.connect(uri);
      assert.notEqual(result.status, 0, uri);
      assert.match(result.stderr, /not a wallet connection/);
      assert.equal(fs.existsSync(walletPath), false);
    }
    await world.startSigner(QUICK);
    assert.equal(failedText(await world.pay(await world.invoice(10))), "no wallet is configured in this signer");
    assert.match(world.signer.output.stdout + world.signer.output.stderr, /payments are off/);

    assert.equal(world.connect().status, 0);
    const again = world.connect();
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
