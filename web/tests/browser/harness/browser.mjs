// Headless Debian chromium driven by playwright-core, with a stand-in for
// the desktop shell's bridge and no way out to the internet.
import { createHash } from "node:crypto";
import { chromium } from "playwright-core";
import { finalizeEvent } from "nostr-tools";
import { readInvoice } from "../../peers/lightning/read-invoice.mjs";

const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// Every browser gets a fresh temporary profile from playwright.
export function launchBrowser() {
  return chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: CHROMIUM_ARGS });
}

const AVATAR_SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#6d5bd0"/></svg>';

function isLoopback(url) {
  const { hostname } = new URL(url);
  return hostname === "127.0.0.1" || hostname === "localhost" || hostname === "[::1]";
}

// Seeds local storage before the page script runs, but only where nothing is
// stored yet, so that what the page writes survives reloads and new pages.
function seedStorage({ relayRecord, sessionRecord, theme }) {
  const seed = (key, value) => {
    if (value !== undefined && value !== null && localStorage.getItem(key) === null) localStorage.setItem(key, value);
  };
  seed("bantrel-relay-storage", relayRecord);
  seed("pubkey-storage", sessionRecord);
  seed("vite-ui-theme", theme);
}

// The shell's invoke entry point: hands each message to the test process
// and answers through the page's reply functions.
function installBridge() {
  window.__BANTREL_INVOKE__ = (message) => {
    const { cmd, callback, error, ...args } = message;
    window.__bantrelTestInvoke(cmd, args).then(
      (answer) => {
        if ("value" in answer) window[`_${callback}`]?.(answer.value);
        else window[`_${error}`]?.(answer.rejection);
      },
      (failure) => window[`_${error}`]?.(String(failure)),
    );
  };
}

// Hands every report of the page's Content Security Policy to the test
// process, so that one survives the page that made it.
function reportPolicyViolations() {
  document.addEventListener(
    "securitypolicyviolation",
    (event) =>
      window.__bantrelPolicyViolation({
        directive: event.effectiveDirective,
        blocked: event.blockedURI,
        sample: event.sample,
        page: event.documentURI,
      }),
    true,
  );
}

// The texts our signer and the shell's "pay_invoice" reject a payment with.
const PAYMENT_FAILED = "pay_invoice: ErrorPaymentFailed: ";
// The NIP-47 error codes that prove the wallet attempted nothing; any other may follow a payment.
const NOTHING_ATTEMPTED = [
  "RATE_LIMITED",
  "QUOTA_EXCEEDED",
  "INSUFFICIENT_BALANCE",
  "RESTRICTED",
  "UNAUTHORIZED",
  "NOT_IMPLEMENTED",
  "UNSUPPORTED_ENCRYPTION",
];
const sha256Hex = (hex) => createHash("sha256").update(Buffer.from(hex, "hex")).digest("hex");

/**
 * A bridge stand-in backed by `user`'s secret key. Answers "login" with the
 * npub and "sign_event" with the signed event's JSON text; "pay_invoice"
 * resolves null, or, after `payThrough(wallet)`, answers as our signer does:
 * it pays through that wallet test service, remembers each payment hash's
 * outcome and never pays one twice (paid: null again; unknown: the wallet's
 * lookup decides, else unknown again; proven not paid: a new attempt); any
 * other command is rejected with "command X not found". `calls` records
 * every invocation; `reject(cmd, text)` makes the calls of cmd fail with
 * text and `answer(cmd, value)` makes them succeed with value, both until
 * `restore(cmd)`; `hold(cmd)` keeps them unanswered until `release(cmd)`.
 */
export class BridgeStandIn {
  constructor(user) {
    this.user = user;
    this.calls = [];
    this.rejections = new Map();
    this.answers = new Map();
    this.held = new Map();
    /** Payment hash → "paying" | "paid" | "unknown" | "failed", as our signer's ledger keeps it. */
    this.outcomes = new Map();
    /** Every invoice handed to the wallet's pay path, in order. */
    this.walletPayments = [];
  }

  count(cmd) {
    return this.calls.filter((call) => call.cmd === cmd).length;
  }

  reject(cmd, text) {
    this.rejections.set(cmd, text);
  }

  answer(cmd, value) {
    this.answers.set(cmd, value);
  }

  restore(cmd) {
    this.rejections.delete(cmd);
    this.answers.delete(cmd);
  }

  /**
   * Pays every later "pay_invoice" through `wallet.pay(invoice)` (a
   * WalletService). `lookup(paymentHash)` answers as the wallet's
   * lookup_invoice: "settled", "failed", "expired" or "pending"; without it
   * an unknown outcome stays unknown. `delayMs`: the wallet takes that long
   * before it pays and answers.
   */
  payThrough(wallet, { lookup, delayMs = 0 } = {}) {
    this.wallet = wallet;
    this.lookup = lookup;
    this.delayMs = delayMs;
  }

  // An outcome left unknown is asked about, never paid again.
  async lookUp(paymentHash) {
    const state = this.lookup ? await this.lookup(paymentHash) : "pending";
    if (state === "settled") {
      this.outcomes.set(paymentHash, "paid");
      return { value: null };
    }
    if (state === "failed" || state === "expired") {
      this.outcomes.set(paymentHash, "failed");
      return { rejection: `${PAYMENT_FAILED}not paid: the wallet reports the payment ${state}` };
    }
    return { rejection: `${PAYMENT_FAILED}payment status unknown: the wallet cannot tell yet whether it paid` };
  }

  // As our signer answers payInvoice for a wallet's outcome, and the shell passes it on.
  async payInvoice(args) {
    const invoice = args.payInvoiceRequest?.invoice;
    if (typeof invoice !== "string")
      return { rejection: "invalid args `payInvoiceRequest` for command `pay_invoice`: missing field `invoice`" };
    if (!this.wallet) return { value: null };
    const { paymentHash } = readInvoice(invoice);
    const known = this.outcomes.get(paymentHash);
    if (known === "paid") return { value: null };
    if (known === "paying") return { rejection: `${PAYMENT_FAILED}payment status unknown: this invoice is being paid` };
    if (known === "unknown") return this.lookUp(paymentHash);

    this.outcomes.set(paymentHash, "paying");
    if (this.delayMs > 0) await new Promise((resume) => setTimeout(resume, this.delayMs));
    this.walletPayments.push(invoice);
    const outcome = await this.wallet.pay(invoice);
    const [state, answer] = this.read(outcome, paymentHash);
    this.outcomes.set(paymentHash, state);
    return answer;
  }

  read(outcome, paymentHash) {
    const unknown = (why) => ["unknown", { rejection: `${PAYMENT_FAILED}payment status unknown: ${why}` }];
    if (outcome === null) return unknown("the wallet did not answer in time");
    if (outcome.error && !NOTHING_ATTEMPTED.includes(outcome.error.code)) {
      return unknown(`the wallet answered ${outcome.error.code}: ${outcome.error.message}`);
    }
    if (outcome.error) {
      return [
        "failed",
        {
          rejection: `${PAYMENT_FAILED}not paid: the wallet refused the payment: ${outcome.error.code}: ${outcome.error.message}`,
        },
      ];
    }
    if (sha256Hex(outcome.preimage) !== paymentHash) return unknown("the wallet's preimage does not match the invoice");
    return ["paid", { value: null }];
  }

  hold(cmd) {
    if (!this.held.has(cmd)) this.held.set(cmd, []);
  }

  release(cmd) {
    const waiting = this.held.get(cmd) ?? [];
    this.held.delete(cmd);
    for (const resume of waiting) resume();
  }

  async invoke(cmd, args) {
    this.calls.push({ cmd, args });
    if (this.held.has(cmd)) await new Promise((resume) => this.held.get(cmd).push(resume));
    if (this.rejections.has(cmd)) return { rejection: this.rejections.get(cmd) };
    if (this.answers.has(cmd)) return { value: this.answers.get(cmd) };
    switch (cmd) {
      case "login":
        return { value: this.user.npub };
      case "sign_event": {
        if (typeof args.event !== "string")
          return { rejection: "invalid args `event` for command `sign_event`: not a string" };
        const { kind, tags, content, created_at } = JSON.parse(args.event);
        return { value: JSON.stringify(finalizeEvent({ kind, tags, content, created_at }, this.user.secretKey)) };
      }
      case "pay_invoice":
        return this.payInvoice(args);
      default:
        return { rejection: `command ${cmd} not found` };
    }
  }
}

/**
 * Requests and WebSocket frames of every page of one context. `sent` holds
 * the parsed frames the pages sent to relays; `outside` the URLs of
 * non-loopback requests, which are all answered locally.
 */
class Traffic {
  constructor() {
    this.sent = [];
    this.outside = [];
  }

  /** The filters of every REQ sent, one array per REQ. */
  reqs() {
    return this.sent.filter((frame) => frame[0] === "REQ").map((frame) => frame.slice(2));
  }

  /** REQs with a filter asking for exactly these kinds. */
  reqsForKinds(kinds) {
    const wanted = JSON.stringify([...kinds].sort());
    return this.reqs().filter((filters) =>
      filters.some((filter) => JSON.stringify([...(filter.kinds ?? [])].sort()) === wanted),
    );
  }

  /** As `reqsForKinds`, without the lasting watches of shown lists (see `isWatch`): what screens load. */
  loadsForKinds(kinds) {
    return this.reqsForKinds(kinds).filter((filters) => !isWatch(filters));
  }

  /** EVENT frames the pages published. */
  published() {
    return this.sent.filter((frame) => frame[0] === "EVENT").map((frame) => frame[1]);
  }
}

/**
 * Whether a REQ's filters are a shown list's watch for what relays receive
 * later: every filter has `since` and none a `limit`.
 */
export function isWatch(filters) {
  return filters.every((filter) => filter.since !== undefined && filter.limit === undefined);
}

/** Polls `check` until it yields a truthy value (returned); gives up after `limitMs`. */
export async function waitUntil(check, { limitMs = 10000, what = "condition" } = {}) {
  const start = Date.now();
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() - start > limitMs) throw new Error(`gave up waiting for ${what}`);
    await new Promise((resume) => setTimeout(resume, 50));
  }
}

function watch(page, traffic) {
  page.on("websocket", (socket) => {
    socket.on("framesent", ({ payload }) => {
      try {
        traffic.sent.push(JSON.parse(String(payload)));
      } catch {
        traffic.sent.push([String(payload)]);
      }
    });
  });
}

/**
 * A fresh browser context (empty storage) whose pages see `relayUrl` as
 * their only read and publish relay and talk to a BridgeStandIn for `user`.
 * Options: signedIn (store the user's pubkey before start), theme (a stored
 * theme string), relayRecord (the raw text to store instead of the default
 * relay record), expectPolicyViolations (this session provokes reports of
 * the page's Content Security Policy on purpose; see `policyViolations`).
 */
export async function newSession(
  browser,
  { origin, relayUrl, user, signedIn = false, theme, relayRecord, expectPolicyViolations = false },
) {
  const context = await browser.newContext({ baseURL: origin });
  const bridge = new BridgeStandIn(user);
  const traffic = new Traffic();
  /** Every report of the page's Content Security Policy, from all pages of the session. */
  const policyViolations = [];

  await context.route(
    (url) => !isLoopback(url.href),
    (route) => {
      traffic.outside.push(route.request().url());
      const looksLikeImage = /\/svg|\.(svg|png|jpe?g|gif|webp)(\?|$)/.test(route.request().url());
      return looksLikeImage
        ? route.fulfill({ status: 200, contentType: "image/svg+xml", body: AVATAR_SVG })
        : route.fulfill({ status: 404, body: "" });
    },
  );
  await context.routeWebSocket(
    (url) => !isLoopback(url.href),
    (socket) => socket.close(),
  );

  await context.exposeFunction("__bantrelTestInvoke", (cmd, args) => bridge.invoke(cmd, args));
  await context.addInitScript(seedStorage, {
    relayRecord:
      relayRecord ?? JSON.stringify({ state: { subscribeRelays: [relayUrl], publishRelays: [relayUrl] }, version: 0 }),
    sessionRecord: signedIn ? JSON.stringify({ state: { pubkey: user.pubkey }, version: 0 }) : undefined,
    theme,
  });
  await context.addInitScript(installBridge);
  await context.exposeFunction("__bantrelPolicyViolation", (violation) => policyViolations.push(violation));
  await context.addInitScript(reportPolicyViolations);

  context.on("page", (page) => watch(page, traffic));

  /** Opens a new page (a program start) at `path` and waits for the first draw. */
  async function open(path = "/") {
    const page = await context.newPage();
    await page.goto(path);
    await page.waitForFunction(() => document.getElementById("root")?.hasChildNodes());
    return page;
  }

  return { context, bridge, traffic, open, policyViolations, expectPolicyViolations, close: () => context.close() };
}
