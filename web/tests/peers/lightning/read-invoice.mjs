// Test-side reading of an invoice: light-bolt11-decoder's fields, and the
// payee key recovered from the signature (which that decoder does not check).
import { decode } from "light-bolt11-decoder";
import { secp256k1 } from "@noble/curves/secp256k1.js";
import { bytesToHex } from "@noble/hashes/utils.js";
import { bech32, utils } from "@scure/base";

const SIGNATURE_WORDS = 104;

/** The payee key (compressed, hex) that signed the invoice. */
function recoverPayee(invoice) {
  const { prefix, words } = bech32.decode(invoice, false);
  const data = words.slice(0, -SIGNATURE_WORDS);
  const signature = bech32.fromWords(words.slice(-SIGNATURE_WORDS)); // r ‖ s ‖ recovery id
  const message = new Uint8Array([...new TextEncoder().encode(prefix), ...utils.convertRadix2(data, 5, 8, true)]);
  const recovered = new Uint8Array([signature[64], ...signature.subarray(0, 64)]);
  return bytesToHex(secp256k1.recoverPublicKey(recovered, message, { prehash: true }));
}

/** { amountMsat, paymentHash, paymentSecret, descriptionHash, timestamp, expiry, minFinalCltv, features, payee }. */
export function readInvoice(invoice) {
  const { sections } = decode(invoice);
  const value = (name) => sections.find((section) => section.name === name)?.value;
  return {
    amountMsat: value("amount"),
    paymentHash: value("payment_hash"),
    paymentSecret: value("payment_secret"),
    descriptionHash: value("description_hash"),
    timestamp: value("timestamp"),
    expiry: value("expiry"),
    minFinalCltv: value("min_final_cltv_expiry"),
    features: value("feature_bits"),
    payee: recoverPayee(invoice),
  };
}
