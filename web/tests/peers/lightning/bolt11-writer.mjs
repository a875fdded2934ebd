// Writes signed BOLT11 invoices: the fields a payer needs (payment hash and
// secret, description hash, expiry, final CLTV delta, features) and the
// payee node's recoverable signature, so any strict reader accepts them.
import { secp256k1 } from "@noble/curves/secp256k1.js";
import { bech32, utils } from "@scure/base";

const FIELD = {
  paymentHash: 1,
  features: 5,
  expiry: 6,
  paymentSecret: 16,
  descriptionHash: 23,
  minFinalCltvExpiry: 24,
};

// var_onion_optin as optional (9) and payment_secret as required (14), as
// current nodes set them; a reader must refuse an invoice without the secret.
const FEATURE_BITS = [9, 14];

const SIGNATURE_WORDS = 104;
const MIN_FINAL_CLTV_EXPIRY = 80;

// Amount multipliers of the human-readable part, in pico-bitcoin (1 msat is 10).
const MULTIPLIERS = [
  ["", 10n ** 12n],
  ["m", 10n ** 9n],
  ["u", 10n ** 6n],
  ["n", 10n ** 3n],
  ["p", 1n],
];

/** The shortest amount text for millisatoshis ("21u" for 2,100,000 msat). */
function amountText(amountMsat) {
  const pico = BigInt(amountMsat) * 10n;
  const [letter, unit] = MULTIPLIERS.find(([, size]) => pico % size === 0n);
  return `${pico / unit}${letter}`;
}

/** A number as big-endian 5-bit words, as few as it needs (at least `minimum`). */
function uintWords(value, minimum = 1) {
  const words = [];
  for (let rest = BigInt(value); rest > 0n; rest >>= 5n) words.unshift(Number(rest & 31n));
  while (words.length < minimum) words.unshift(0);
  return words;
}

function featureWords(bits) {
  const words = new Array(Math.ceil((Math.max(...bits) + 1) / 5)).fill(0);
  for (const bit of bits) words[words.length - 1 - Math.floor(bit / 5)] |= 1 << (bit % 5);
  return words;
}

function field(type, words) {
  return [type, words.length >> 5, words.length & 31, ...words];
}

const bytesField = (type, bytes) => field(type, bech32.toWords(bytes));

/**
 * A signed invoice text. `nodeSecretKey` signs it; `timestamp` is in seconds
 * (default now), `expirySeconds` defaults to 3600, `network` to "bc";
 * without `amountMsat` the invoice names no amount.
 */
export function encodeInvoice({
  nodeSecretKey,
  amountMsat,
  paymentHash,
  paymentSecret,
  descriptionHash,
  timestamp = Math.floor(Date.now() / 1000),
  expirySeconds = 3600,
  network = "bc",
}) {
  const prefix = `ln${network}${amountMsat === undefined ? "" : amountText(amountMsat)}`;
  const data = [
    ...uintWords(timestamp, 7),
    ...bytesField(FIELD.paymentHash, paymentHash),
    ...bytesField(FIELD.paymentSecret, paymentSecret),
    ...bytesField(FIELD.descriptionHash, descriptionHash),
    ...field(FIELD.expiry, uintWords(expirySeconds)),
    ...field(FIELD.minFinalCltvExpiry, uintWords(MIN_FINAL_CLTV_EXPIRY)),
    ...field(FIELD.features, featureWords(FEATURE_BITS)),
  ];
  // The signed message is the prefix's bytes and the data words zero-padded to whole bytes.
  const message = new Uint8Array([...new TextEncoder().encode(prefix), ...utils.convertRadix2(data, 5, 8, true)]);
  const recovered = secp256k1.sign(message, nodeSecretKey, { prehash: true, format: "recovered" });
  const signature = new Uint8Array([...recovered.subarray(1), recovered[0]]);
  const words = [...data, ...bech32.toWords(signature)];
  if (words.length - data.length !== SIGNATURE_WORDS) throw new Error("signature is not 104 words");
  return bech32.encode(prefix, words, false);
}
