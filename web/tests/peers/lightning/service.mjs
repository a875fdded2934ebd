// A Lightning address server for tests: LNURL-pay (LUD-06, LUD-16) with
// Nostr zaps (NIP-57). It issues real signed BOLT11 invoices for the
// amount asked, keeps their preimages, and publishes a zap receipt when a
// test (or the test wallet) settles one. Each user, or the whole service,
// can be told to misbehave.
import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex, randomBytes } from "@noble/hashes/utils.js";
import { secp256k1 } from "@noble/curves/secp256k1.js";
import { generateSecretKey, getPublicKey } from "nostr-tools";
import { encodeInvoice } from "./bolt11-writer.mjs";
import { encodeLnurl } from "./lnurl.mjs";
import { checkZapRequest, relaysOf } from "./zap-request.mjs";
import { buildZapReceipt } from "./zap-receipt.mjs";
import { publishToLoopbackRelays } from "./relay-publish.mjs";

export const DEFAULT_ORIGIN = "https://ln.test";

/** What a user (or the service) can be told to do; "honest" is the default. */
export const MODES = Object.freeze({
  honest: "answers as a correct server does",
  "wrong-amount": "invoices 1000 msat more than asked",
  "wrong-description-hash": "invoices a description hash that is not the zap request's",
  "no-pr": "answers the callback without pr",
  error: 'answers the callback {"status":"ERROR","reason":…}',
  "no-allows-nostr": "leaves allowsNostr out of the pay request",
  "no-nostr-pubkey": "leaves nostrPubkey out of the pay request",
  unreachable: "resets the connection of every request",
  expired: "issues invoices that expired an hour ago",
  "no-receipt": "settles without publishing a receipt",
  "receipt-wrong-key": "signs the receipt with a key other than nostrPubkey",
});

const DEFAULT_ERROR_REASON = "the Lightning test service was told to fail";
const MIN_SENDABLE_MSAT = 1000;
const MAX_SENDABLE_MSAT = 1_000_000_000_000;
const INVOICE_EXPIRY_SECONDS = 3600;
const WRONG_AMOUNT_EXTRA_MSAT = 1000;
const USER_NAME = /^[a-z0-9\-_.]+$/; // LUD-16

const nowSeconds = () => Math.floor(Date.now() / 1000);

function json(status, value) {
  return {
    status,
    // Page fetches are cross-origin; real Lightning address servers allow any origin.
    headers: { "content-type": "application/json", "access-control-allow-origin": "*" },
    body: JSON.stringify(value),
  };
}

const lnurlError = (status, reason) => json(status, { status: "ERROR", reason });

/** The connection is dropped instead of answered. */
export const RESET = Object.freeze({ fault: "reset" });

function checkMode(mode) {
  if (!Object.hasOwn(MODES, mode)) throw new Error(`unknown mode ${mode}; known: ${Object.keys(MODES).join(", ")}`);
}

export class LightningService {
  /** `origin`: where the service is reached ("https://ln.test" by default); `network`: the invoice currency ("bc"). */
  constructor({ origin = DEFAULT_ORIGIN, network = "bc" } = {}) {
    this.origin = new URL(origin).origin;
    this.network = network;
    this.nodeSecretKey = secp256k1.utils.randomSecretKey();
    this.nodePubkey = bytesToHex(secp256k1.getPublicKey(this.nodeSecretKey));
    this.nostrSecretKey = generateSecretKey();
    this.nostrPubkey = getPublicKey(this.nostrSecretKey);
    this.users = new Map();
    this.serviceMode = { mode: "honest" };
    /** Every request received, in order: { type: "payRequest" | "callback" | "other", user, url, query }. */
    this.log = [];
    this.invoicesByHash = new Map();
  }

  get domain() {
    return new URL(this.origin).host;
  }

  /** Adds a user; `callbackWithQuery` gives its callback URL a query string. Answers its addresses. */
  addUser(name, { mode = undefined, reason = undefined, callbackWithQuery = false } = {}) {
    if (!USER_NAME.test(name)) throw new Error(`user name ${name} is not a LUD-16 name`);
    this.users.set(name, { callbackWithQuery, mode: undefined });
    if (mode) this.setMode(name, mode, { reason });
    return this.addressesOf(name);
  }

  addressesOf(name) {
    return { lud16: `${name}@${this.domain}`, lud06: encodeLnurl(this.payUrl(name)), payUrl: this.payUrl(name) };
  }

  payUrl(name) {
    return `${this.origin}/.well-known/lnurlp/${name}`;
  }

  /** Sets the mode of one user, or of the whole service when `name` is null; a user's own mode wins. */
  setMode(name, mode, { reason = undefined } = {}) {
    checkMode(mode);
    const setting = { mode, reason };
    if (name === null || name === undefined) this.serviceMode = setting;
    else if (this.users.has(name)) this.users.get(name).mode = setting;
    else throw new Error(`no user ${name}`);
  }

  modeOf(name) {
    return this.users.get(name)?.mode ?? this.serviceMode;
  }

  /** Log entries of one type (and user). */
  requests(type, user = undefined) {
    return this.log.filter((entry) => entry.type === type && (user === undefined || entry.user === user));
  }

  /** The invoices issued, oldest first: { invoice, paymentHash, amountMsat, user, description, settled }. */
  invoices() {
    return [...this.invoicesByHash.values()].map(
      ({ invoice, paymentHash, amountMsat, user, description, settled }) => ({
        invoice,
        paymentHash,
        amountMsat,
        user,
        description,
        settled,
      }),
    );
  }

  /**
   * Answers one HTTP request: { status, headers, body } or RESET.
   * Paths: /.well-known/lnurlp/<name> and its callback /lnurlp/<name>/callback.
   */
  async respond({ method = "GET", url }) {
    const parsed = new URL(url, this.origin);
    const query = Object.fromEntries(parsed.searchParams);
    const lookup = parsed.pathname.match(/^\/\.well-known\/lnurlp\/([^/]+)$/);
    const callback = parsed.pathname.match(/^\/lnurlp\/([^/]+)\/callback$/);
    const type = method !== "GET" ? "other" : lookup ? "payRequest" : callback ? "callback" : "other";
    const user = (lookup ?? callback)?.[1];
    this.log.push({ type, user, url: parsed.href, query });

    const { mode, reason } = this.modeOf(user);
    if (mode === "unreachable") return RESET;
    if (type === "other") return lnurlError(404, "not found");
    if (!this.users.has(user)) return lnurlError(404, `no user ${user}`);
    return type === "payRequest" ? this.payRequest(user, mode) : this.issueInvoice(user, query, mode, reason);
  }

  metadataOf(name) {
    return JSON.stringify([
      ["text/plain", `Zap ${name} on the Lightning test service`],
      ["text/identifier", `${name}@${this.domain}`],
    ]);
  }

  payRequest(name, mode) {
    const answer = {
      callback: `${this.origin}/lnurlp/${name}/callback${this.users.get(name).callbackWithQuery ? `?ref=${name}` : ""}`,
      minSendable: MIN_SENDABLE_MSAT,
      maxSendable: MAX_SENDABLE_MSAT,
      metadata: this.metadataOf(name),
      tag: "payRequest",
      allowsNostr: true,
      nostrPubkey: this.nostrPubkey,
    };
    if (mode === "no-allows-nostr") delete answer.allowsNostr;
    if (mode === "no-nostr-pubkey") delete answer.nostrPubkey;
    return json(200, answer);
  }

  issueInvoice(name, query, mode, reason) {
    if (mode === "error") return lnurlError(200, reason ?? DEFAULT_ERROR_REASON);
    const amount = query.amount ?? "";
    if (!/^\d+$/.test(amount)) return lnurlError(400, "amount must be a whole number of millisatoshis");
    const amountMsat = Number(amount);
    if (amountMsat < MIN_SENDABLE_MSAT || amountMsat > MAX_SENDABLE_MSAT) return lnurlError(400, "amount out of range");

    let zapRequest;
    if (query.nostr !== undefined) {
      const checked = checkZapRequest(query.nostr, amount);
      if (checked.reason) return lnurlError(400, checked.reason);
      zapRequest = checked.zapRequest;
    }
    if (mode === "no-pr") return json(200, { routes: [] });

    // NIP-57: the description is the zap request text and nothing else; without one, the LUD-06 metadata.
    const description = query.nostr ?? this.metadataOf(name);
    const descriptionHash = sha256(
      new TextEncoder().encode(mode === "wrong-description-hash" ? `${description} ` : description),
    );
    const preimage = randomBytes(32);
    const paymentHash = sha256(preimage);
    const invoicedMsat = mode === "wrong-amount" ? amountMsat + WRONG_AMOUNT_EXTRA_MSAT : amountMsat;
    const invoice = encodeInvoice({
      nodeSecretKey: this.nodeSecretKey,
      amountMsat: invoicedMsat,
      paymentHash,
      paymentSecret: randomBytes(32),
      descriptionHash,
      timestamp: mode === "expired" ? nowSeconds() - 2 * INVOICE_EXPIRY_SECONDS : nowSeconds(),
      expirySeconds: INVOICE_EXPIRY_SECONDS,
      network: this.network,
    });
    this.invoicesByHash.set(bytesToHex(paymentHash), {
      invoice,
      paymentHash: bytesToHex(paymentHash),
      preimage: bytesToHex(preimage),
      amountMsat: invoicedMsat,
      user: name,
      description,
      zapRequest,
      expiresAt: mode === "expired" ? 0 : nowSeconds() + INVOICE_EXPIRY_SECONDS,
      settled: false,
    });
    return json(200, { pr: invoice, routes: [] });
  }

  /**
   * Marks an invoice paid and answers { preimage, receipt, published }:
   * receipt is the zap receipt (undefined without a zap request or in mode
   * "no-receipt"), published a promise of { accepted, skipped } relay URLs.
   * Throws for an unknown, expired or already settled invoice.
   */
  settle(invoice) {
    const record = [...this.invoicesByHash.values()].find((entry) => entry.invoice === String(invoice).toLowerCase());
    if (!record) throw new Error("unknown invoice");
    if (record.settled) throw new Error("invoice already settled");
    if (record.expiresAt <= nowSeconds()) throw new Error("invoice expired");
    record.settled = true;

    const { mode } = this.modeOf(record.user);
    if (!record.zapRequest || mode === "no-receipt") {
      return {
        preimage: record.preimage,
        receipt: undefined,
        published: Promise.resolve({ accepted: [], skipped: [] }),
      };
    }
    const receipt = buildZapReceipt({
      zapRequest: record.zapRequest,
      description: record.description,
      invoice: record.invoice,
      preimage: record.preimage,
      paidAt: nowSeconds(),
      secretKey: mode === "receipt-wrong-key" ? generateSecretKey() : this.nostrSecretKey,
    });
    return {
      preimage: record.preimage,
      receipt,
      published: publishToLoopbackRelays(receipt, relaysOf(record.zapRequest)),
    };
  }
}
