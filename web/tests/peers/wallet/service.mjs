// A Nostr Wallet Connect (NIP-47) wallet service for tests. It publishes its
// info event (kind 13194), answers pay_invoice, lookup_invoice and (when
// offered) get_budget requests (kind 23194) from its one client key over a
// real relay, and pays an invoice
// by handing it to `settle(invoice) → preimage` (the Lightning test service
// settles it). It keeps what became of each payment hash, for lookups and for
// the tests' sums. It misbehaves on demand, see MODES.
import WebSocket from "ws";
import { finalizeEvent, generateSecretKey, getPublicKey, verifyEvent } from "nostr-tools/pure";
import * as nip04 from "nostr-tools/nip04";
import * as nip44 from "nostr-tools/nip44";
import { bytesToHex, randomBytes } from "@noble/hashes/utils.js";
import { readInvoice } from "../lightning/read-invoice.mjs";

export const INFO_KIND = 13194;
export const REQUEST_KIND = 23194;
export const RESPONSE_KIND = 23195;

export const ERROR_CODES = Object.freeze([
  "RATE_LIMITED",
  "NOT_IMPLEMENTED",
  "INSUFFICIENT_BALANCE",
  "QUOTA_EXCEEDED",
  "RESTRICTED",
  "UNAUTHORIZED",
  "INTERNAL",
  "UNSUPPORTED_ENCRYPTION",
  "OTHER",
  "PAYMENT_FAILED",
]);

/**
 * How pay_invoice is answered:
 * - "success": settles the invoice and answers its preimage;
 * - "error:<CODE>" (a code of ERROR_CODES): a NIP-47 error, nothing paid;
 * - "silence": no answer, nothing paid;
 * - "wrong-preimage": settles, then answers a preimage of another payment;
 * - "other-request": settles, then answers with an "e" tag naming another request;
 * - "other-key": settles, then answers signed (and encrypted) by another key;
 * - "settle-then-fail": settles, then answers PAYMENT_FAILED (a timeout that
 *   settled after all, as NIP-47 allows).
 */
export const MODES = Object.freeze([
  "success",
  ...ERROR_CODES.map((code) => `error:${code}`),
  "silence",
  "wrong-preimage",
  "other-request",
  "other-key",
  "settle-then-fail",
]);

/** How lookup_invoice is answered: with what the wallet knows, or not at all. */
export const LOOKUP_MODES = Object.freeze(["answer", "silence"]);

export const DEFAULT_METHODS = Object.freeze(["pay_invoice", "lookup_invoice", "get_info"]);

function infoTemplate({ encryptions, methods, createdAt }) {
  const tags = encryptions === null ? [] : [["encryption", encryptions.join(" ")]];
  return { kind: INFO_KIND, created_at: createdAt, tags, content: methods.join(" ") };
}

export class WalletService {
  /**
   * `encryptions`: the schemes named in the info event's "encryption" tag;
   * null leaves the tag out (NIP-04 only, as older wallets do). `methods`:
   * those the info event offers (and the wallet answers). `feesMsat`: the
   * routing fees each payment reports. `budget`: what get_budget answers,
   * see setBudget.
   */
  constructor({
    relayUrl,
    settle,
    mode = "success",
    encryptions = ["nip44_v2", "nip04"],
    methods = DEFAULT_METHODS,
    feesMsat = 0,
    budget = {},
  }) {
    this.relayUrl = relayUrl;
    this.settle = settle;
    this.encryptions = encryptions;
    this.methods = methods;
    this.feesMsat = feesMsat;
    this.setBudget(budget);
    this.setMode(mode);
    this.setLookupMode("answer");
    this.walletSecret = generateSecretKey();
    this.walletPubkey = getPublicKey(this.walletSecret);
    this.clientSecret = generateSecretKey();
    this.clientPubkey = getPublicKey(this.clientSecret);
    /** Every request read but lookups: { id, invoice, encryption, created_at, answered }. */
    this.requests = [];
    /** Every lookup_invoice request read: { id, paymentHash, encryption, answered }. */
    this.lookups = [];
    /** Every get_budget request read: { id, encryption, answered }. */
    this.budgetRequests = [];
    /** By payment hash: { state: "pending" | "settled" | "failed", preimage, amountMsat, feesMsat }. */
    this.payments = new Map();
  }

  setMode(mode) {
    if (!MODES.includes(mode)) throw new Error(`unknown wallet mode ${mode}`);
    this.mode = mode;
  }

  /**
   * What get_budget answers: its result as NIP-47 has it (`{ used_budget,
   * total_budget }` in msat, `renews_at` and `renewal_period` when wanted;
   * `{}`: this connection has no budget), or `{ error: { code, message } }`
   * for that error instead.
   */
  setBudget(budget) {
    this.budget = budget;
  }

  setLookupMode(mode) {
    if (!LOOKUP_MODES.includes(mode)) throw new Error(`unknown lookup mode ${mode}`);
    this.lookupMode = mode;
  }

  /** The msat this wallet has paid out, routing fees included. */
  paidMsat() {
    let total = 0n;
    for (const payment of this.payments.values()) {
      if (payment.state === "settled") total += BigInt(payment.amountMsat) + BigInt(payment.feesMsat);
    }
    return total;
  }

  /** The URI a user gives our signer. It holds the client's secret. */
  connectionUri() {
    return (
      `nostr+walletconnect://${this.walletPubkey}?relay=${encodeURIComponent(this.relayUrl)}` +
      `&secret=${bytesToHex(this.clientSecret)}&lud16=wallet%40example.test`
    );
  }

  async start() {
    this.socket = new WebSocket(this.relayUrl);
    await new Promise((resolve, reject) => {
      this.socket.once("open", resolve);
      this.socket.once("error", reject);
    });
    this.socket.on("message", (data) => this.onMessage(String(data)));
    await this.publishInfo();
    this.socket.send(JSON.stringify(["REQ", "requests", { kinds: [REQUEST_KIND], "#p": [this.walletPubkey] }]));
    return this;
  }

  /**
   * Publishes the info event again, with other `encryptions` or `methods`
   * (and speaks accordingly from now on), dated a second after the last one
   * so that it is the newest.
   */
  async publishInfo({ encryptions = this.encryptions, methods = this.methods } = {}) {
    this.encryptions = encryptions;
    this.methods = methods;
    const createdAt = Math.max(Math.floor(Date.now() / 1000), (this.infoCreatedAt ?? 0) + 1);
    this.infoCreatedAt = createdAt;
    await this.publish(infoTemplate({ encryptions, methods, createdAt }), this.walletSecret);
  }

  /** A signed info event of this wallet, unpublished (for a relay to serve as an old one, say). */
  infoEvent({
    encryptions = this.encryptions,
    methods = this.methods,
    createdAt = Math.floor(Date.now() / 1000),
  } = {}) {
    return finalizeEvent(infoTemplate({ encryptions, methods, createdAt }), this.walletSecret);
  }

  async close() {
    this.socket?.terminate();
  }

  /** Signs and sends an event, resolving on the relay's OK. */
  publish(template, secretKey) {
    const event = finalizeEvent({ created_at: Math.floor(Date.now() / 1000), ...template }, secretKey);
    return new Promise((resolve, reject) => {
      this.pendingOk = this.pendingOk ?? new Map();
      this.pendingOk.set(event.id, { resolve, reject });
      this.socket.send(JSON.stringify(["EVENT", event]));
    });
  }

  onMessage(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    if (message[0] === "OK") {
      const pending = this.pendingOk?.get(message[1]);
      if (!pending) return;
      this.pendingOk.delete(message[1]);
      if (message[2]) pending.resolve();
      else pending.reject(new Error(`relay refused: ${message[3]}`));
    } else if (message[0] === "EVENT" && message[1] === "requests") {
      this.onRequest(message[2]).catch((error) => console.error("wallet service:", error));
    }
  }

  async onRequest(event) {
    if (!verifyEvent(event) || event.kind !== REQUEST_KIND) return;
    if (this.requests.some((request) => request.id === event.id)) return;
    if (event.pubkey !== this.clientPubkey) return; // not our connection
    const expiration = event.tags.find((tag) => tag[0] === "expiration")?.[1];
    if (expiration && Number(expiration) < Math.floor(Date.now() / 1000)) return;

    const encryption = event.tags.find((tag) => tag[0] === "encryption")?.[1] ?? "nip04";
    const offered = this.encryptions ?? ["nip04"];
    const request = { id: event.id, invoice: undefined, encryption, created_at: event.created_at, answered: false };
    if (!offered.includes(encryption)) {
      this.requests.push(request);
      return this.respond(request, "pay_invoice", {
        error: { code: "UNSUPPORTED_ENCRYPTION", message: `${encryption} is not offered` },
      });
    }
    const body = JSON.parse(this.decrypt(encryption, event.content));
    if (body.method === "lookup_invoice" && this.methods.includes("lookup_invoice")) {
      return this.lookup({ id: event.id, paymentHash: body.params?.payment_hash, encryption, answered: false });
    }
    if (body.method === "get_budget" && this.methods.includes("get_budget")) {
      const budgetRequest = { id: event.id, encryption, answered: false };
      this.budgetRequests.push(budgetRequest);
      const { error, ...result } = this.budget;
      return this.respond(budgetRequest, "get_budget", error ? { error } : { result });
    }
    request.invoice = body.params?.invoice;
    this.requests.push(request);
    if (body.method !== "pay_invoice") {
      return this.respond(request, body.method, {
        error: { code: "NOT_IMPLEMENTED", message: `${body.method} is not offered` },
      });
    }

    const outcome = await this.pay(request.invoice);
    if (outcome === null) return;
    if (outcome.error) return this.respond(request, "pay_invoice", { error: outcome.error });
    return this.respond(request, "pay_invoice", { result: { preimage: outcome.preimage, fees_paid: this.feesMsat } });
  }

  /** Answers lookup_invoice from what became of the payment hash. */
  async lookup(request) {
    this.lookups.push(request);
    if (this.lookupMode === "silence") return;
    const payment = this.payments.get(request.paymentHash);
    if (!payment)
      return this.respond(request, "lookup_invoice", { error: { code: "NOT_FOUND", message: "no such payment" } });
    const result = {
      type: "outgoing",
      state: payment.state,
      payment_hash: request.paymentHash,
      amount: payment.amountMsat,
      fees_paid: payment.state === "settled" ? payment.feesMsat : 0,
      ...(payment.state === "settled" ? { preimage: payment.preimage } : {}),
    };
    return this.respond(request, "lookup_invoice", { result });
  }

  /**
   * Pays an invoice as the mode says, without the relay: { preimage } once
   * settled, { error: { code, message } } when nothing is paid, or null for
   * "silence". "other-request" and "other-key" pay; only their relay answer
   * is wrong.
   */
  async pay(invoice) {
    const { paymentHash, amountMsat } = readInvoice(invoice);
    const known = this.payments.get(paymentHash);
    if (this.mode === "silence") {
      if (!known) this.payments.set(paymentHash, { state: "pending", amountMsat, feesMsat: 0 });
      return null;
    }
    if (this.mode.startsWith("error:")) {
      const code = this.mode.slice("error:".length);
      // A payment that failed is one the wallet knows of; the other codes attempted nothing.
      if (code === "PAYMENT_FAILED" && known?.state !== "settled") {
        this.payments.set(paymentHash, { state: "failed", amountMsat, feesMsat: 0 });
      }
      return { error: { code, message: `test wallet says ${code}` } };
    }
    let preimage;
    try {
      preimage = await this.settle(invoice);
    } catch (error) {
      return { error: { code: "PAYMENT_FAILED", message: String(error.message ?? error) } };
    }
    this.payments.set(paymentHash, { state: "settled", preimage, amountMsat, feesMsat: this.feesMsat });
    if (this.mode === "settle-then-fail")
      return { error: { code: "PAYMENT_FAILED", message: "test wallet timed out" } };
    if (this.mode === "wrong-preimage") preimage = bytesToHex(randomBytes(32));
    return { preimage };
  }

  async respond(request, resultType, { result = null, error = null }) {
    const otherKey = this.mode === "other-key" ? generateSecretKey() : undefined;
    const signer = otherKey ?? this.walletSecret;
    const content = this.encrypt(
      request.encryption,
      JSON.stringify({ result_type: resultType, result, error }),
      signer,
    );
    const answered = this.mode === "other-request" ? bytesToHex(randomBytes(32)) : request.id;
    request.answered = true;
    try {
      await this.publish(
        {
          kind: RESPONSE_KIND,
          tags: [
            ["p", this.clientPubkey],
            ["e", answered],
          ],
          content,
        },
        signer,
      );
    } catch (error) {
      // A relay that refuses answers (a test's doing): the answer is lost, as it would be.
      request.answerRefused = String(error.message ?? error);
    }
  }

  encrypt(encryption, text, secretKey) {
    if (encryption === "nip44_v2") {
      return nip44.v2.encrypt(text, nip44.v2.utils.getConversationKey(secretKey, this.clientPubkey));
    }
    return nip04.encrypt(secretKey, this.clientPubkey, text);
  }

  decrypt(encryption, content) {
    if (encryption === "nip44_v2") {
      return nip44.v2.decrypt(content, nip44.v2.utils.getConversationKey(this.walletSecret, this.clientPubkey));
    }
    return nip04.decrypt(this.walletSecret, this.clientPubkey, content);
  }
}
