// A Nostr Wallet Connect (NIP-47) wallet service for tests. It publishes its
// info event (kind 13194), answers pay_invoice requests (kind 23194) from its
// one client key over a real relay, and pays an invoice by handing it to
// `settle(invoice) → preimage` (the Lightning test service settles it). It
// misbehaves on demand, see MODES.
import WebSocket from "ws";
import { finalizeEvent, generateSecretKey, getPublicKey, verifyEvent } from "nostr-tools/pure";
import * as nip04 from "nostr-tools/nip04";
import * as nip44 from "nostr-tools/nip44";
import { bytesToHex, randomBytes } from "@noble/hashes/utils.js";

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
 * - "other-key": settles, then answers signed (and encrypted) by another key.
 */
export const MODES = Object.freeze([
  "success",
  ...ERROR_CODES.map((code) => `error:${code}`),
  "silence",
  "wrong-preimage",
  "other-request",
  "other-key",
]);

export class WalletService {
  /**
   * `encryptions`: the schemes named in the info event's "encryption" tag;
   * null leaves the tag out (NIP-04 only, as older wallets do).
   */
  constructor({ relayUrl, settle, mode = "success", encryptions = ["nip44_v2", "nip04"] }) {
    this.relayUrl = relayUrl;
    this.settle = settle;
    this.encryptions = encryptions;
    this.setMode(mode);
    this.walletSecret = generateSecretKey();
    this.walletPubkey = getPublicKey(this.walletSecret);
    this.clientSecret = generateSecretKey();
    this.clientPubkey = getPublicKey(this.clientSecret);
    /** Every request read: { id, invoice, encryption, created_at, answered }. */
    this.requests = [];
  }

  setMode(mode) {
    if (!MODES.includes(mode)) throw new Error(`unknown wallet mode ${mode}`);
    this.mode = mode;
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
    const tags = this.encryptions === null ? [] : [["encryption", this.encryptions.join(" ")]];
    await this.publish({ kind: INFO_KIND, tags, content: "pay_invoice get_info" }, this.walletSecret);
    this.socket.send(JSON.stringify(["REQ", "requests", { kinds: [REQUEST_KIND], "#p": [this.walletPubkey] }]));
    return this;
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
    this.requests.push(request);
    if (!offered.includes(encryption)) {
      return this.respond(request, { error: { code: "UNSUPPORTED_ENCRYPTION", message: `${encryption} is not offered` } });
    }
    const body = JSON.parse(this.decrypt(encryption, event.content));
    request.invoice = body.params?.invoice;
    if (body.method !== "pay_invoice") {
      return this.respond(request, { error: { code: "NOT_IMPLEMENTED", message: `${body.method} is not offered` } });
    }

    const outcome = await this.pay(request.invoice);
    if (outcome === null) return;
    if (outcome.error) return this.respond(request, { error: outcome.error });
    return this.respond(request, { result: { preimage: outcome.preimage, fees_paid: 0 } });
  }

  /**
   * Pays an invoice as the mode says, without the relay: { preimage } once
   * settled, { error: { code, message } } when nothing is paid, or null for
   * "silence". "other-request" and "other-key" pay; only their relay answer
   * is wrong.
   */
  async pay(invoice) {
    if (this.mode === "silence") return null;
    if (this.mode.startsWith("error:")) {
      const code = this.mode.slice("error:".length);
      return { error: { code, message: `test wallet says ${code}` } };
    }
    let preimage;
    try {
      preimage = await this.settle(invoice);
    } catch (error) {
      return { error: { code: "PAYMENT_FAILED", message: String(error.message ?? error) } };
    }
    if (this.mode === "wrong-preimage") preimage = bytesToHex(randomBytes(32));
    return { preimage };
  }

  async respond(request, { result = null, error = null }) {
    const otherKey = this.mode === "other-key" ? generateSecretKey() : undefined;
    const signer = otherKey ?? this.walletSecret;
    const content = this.encrypt(request.encryption, JSON.stringify({ result_type: "pay_invoice", result, error }), signer);
    const answered = this.mode === "other-request" ? bytesToHex(randomBytes(32)) : request.id;
    request.answered = true;
    await this.publish(
      { kind: RESPONSE_KIND, tags: [["p", this.clientPubkey], ["e", answered]], content },
      signer,
    );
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
