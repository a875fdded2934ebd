// An invoice is paid only when it is for the zap's amount, committed to the
// zap request text we sent, and not expired; each problem is named.
import { describe, expect, it } from "vitest";
import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex, randomBytes } from "@noble/hashes/utils.js";
import { secp256k1 } from "@noble/curves/secp256k1.js";
import { encodeInvoice } from "../../../tests/peers/lightning/bolt11-writer.mjs";
import { checkZapInvoice } from "./invoice-check";

const NOW_S = 1_700_000_000;
const REQUEST_TEXT = '{"kind":9734,"content":"","tags":[["amount","21000"]]}';
const nodeSecretKey = secp256k1.utils.randomSecretKey();
const paymentHash = sha256(randomBytes(32));
const hashOf = (text: string) => sha256(new TextEncoder().encode(text));

function invoice(
  change: { amountMsat?: number; description?: string; timestamp?: number; expirySeconds?: number } = {},
) {
  const { description = REQUEST_TEXT, ...rest } = change;
  return encodeInvoice({
    nodeSecretKey,
    amountMsat: 21_000,
    paymentHash,
    paymentSecret: randomBytes(32),
    descriptionHash: hashOf(description),
    timestamp: NOW_S - 60,
    ...rest,
  });
}

const check = (text: string) =>
  checkZapInvoice(text, { amountMsat: "21000", zapRequestText: REQUEST_TEXT, nowMs: NOW_S * 1000 });

describe("checkZapInvoice", () => {
  it("answers the payment hash and the expiry of an invoice that passes", () => {
    const passed = { paymentHash: bytesToHex(paymentHash), expiresAt: (NOW_S - 60 + 3600) * 1000 };
    expect(check(invoice())).toEqual(passed);
    expect(check(invoice().toUpperCase())).toEqual(passed);
    expect(check(invoice({ expirySeconds: 120 }))).toEqual({ ...passed, expiresAt: (NOW_S + 60) * 1000 });
  });

  it.each([
    [
      "1000 msat more",
      invoice({ amountMsat: 22_000 }),
      "The invoice asks for 22000 millisatoshis instead of the 21000 of this zap.",
    ],
    [
      "1 msat less",
      invoice({ amountMsat: 20_999 }),
      "The invoice asks for 20999 millisatoshis instead of the 21000 of this zap.",
    ],
    ["no amount", invoice({ amountMsat: undefined }), "The invoice names no amount."],
    [
      "another description",
      invoice({ description: `${REQUEST_TEXT} ` }),
      "The invoice is not for this zap request: its description hash differs.",
    ],
    ["an expired invoice", invoice({ timestamp: NOW_S - 3601, expirySeconds: 3600 }), "The invoice has expired."],
    ["one expiring now", invoice({ timestamp: NOW_S - 600, expirySeconds: 600 }), "The invoice has expired."],
    ["text that is no invoice", "lnbc1nonsense", "The Lightning service answered with an invoice that cannot be read."],
  ])("refuses %s, nothing paid", (_name, text, problem) => {
    expect(() => check(text)).toThrow(`${problem} Nothing was paid.`);
  });
});
