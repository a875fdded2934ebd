// One reward zap against the Lightning test service, with the relays and
// the shell's bridge stood in: the receipt watch's timing and its one
// outcome, started and reported only once the signer has answered the
// payment; the same invoice asked again instead of a new one; and no
// second reward unconfirmed.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { finalizeEvent, generateSecretKey, getPublicKey, type NostrEvent } from "nostr-tools";
import { resetEventCache } from "@/shared/cache";
import { FakePool } from "@/testing/fake-pool";
import { LightningService } from "../../../tests/peers/lightning/service.mjs";
import { PaymentFailure } from "@/shared/bridge";
import { bountyAddress } from "@/shared/model";
import { useRewardLedger } from "./reward-ledger";
import { zap, type ZapOptions } from "./zap-payment";

const RELAYS = ["wss://read.example"];
const posterKey = generateSecretKey();
const hunterKey = generateSecretKey();
const BOUNTY = finalizeEvent(
  {
    kind: 30050,
    created_at: 1,
    tags: [
      ["d", "fix-it"],
      ["title", "Fix it"],
      ["reward", "21"],
      ["c", "BTC"],
    ],
    content: "",
  },
  posterKey,
);
const ADDRESS = bountyAddress(BOUNTY);
const APPLICATION_EVENT = finalizeEvent(
  { kind: 30051, created_at: 2, tags: [["a", ADDRESS]], content: "Done" },
  hunterKey,
);
const APPLICATION = APPLICATION_EVENT.id;
const HUNTER = APPLICATION_EVENT.pubkey;
const payment = () => useRewardLedger.getState().rewards[ADDRESS]?.find((entry) => entry.hunter === HUNTER);

let pool: FakePool;
let service: LightningService;
// The bridge's answer to pay_invoice: settles at the service unless the test holds it.
let payAnswer: (invoice: string) => Promise<void>;
let receipt: NostrEvent | undefined;
let paidAt: number | undefined;
let paidInvoices: string[];

function installBridge() {
  window.__BANTREL_INVOKE__ = ({ cmd, callback, error, payInvoiceRequest }) => {
    const reply = (id: unknown, value: unknown) =>
      (window as unknown as Record<string, (v: unknown) => void>)[`_${id}`]?.(value);
    if (cmd !== "pay_invoice") return reply(error, `command ${cmd} not found`);
    paidAt = Date.now();
    paidInvoices.push((payInvoiceRequest as { invoice: string }).invoice);
    payAnswer((payInvoiceRequest as { invoice: string }).invoice).then(
      () => reply(callback, null),
      (text) => reply(error, text),
    );
  };
}

const settleAtService = async (invoice: string) => {
  receipt = service.settle(invoice).receipt;
};

function callbacks() {
  const outcomes: string[] = [];
  const options: Omit<ZapOptions, "amount" | "recipientMetadata" | "bounty" | "application" | "content"> = {
    onPaymentSuccess: vi.fn(() => void outcomes.push("paid")),
    onPaymentFailure: vi.fn(
      (failure) => void outcomes.push(failure instanceof PaymentFailure ? "payment failed" : "zap failed"),
    ),
    onZapReceipts: vi.fn(() => void outcomes.push("receipts")),
    onNoZapReceipts: vi.fn(() => void outcomes.push("no receipts")),
  };
  return { outcomes, options };
}

function startZap(options: ReturnType<typeof callbacks>["options"], change: Partial<ZapOptions> = {}) {
  const { lud16 } = service.addressesOf("hunter");
  const recipientMetadata = finalizeEvent(
    { kind: 0, created_at: 1, tags: [], content: JSON.stringify({ name: "Hunter", lud16 }) },
    hunterKey,
  );
  return zap(RELAYS, {
    amount: 21,
    recipientMetadata,
    bounty: BOUNTY,
    application: APPLICATION_EVENT,
    content: "",
    ...options,
    ...change,
  });
}

const advance = (ms: number) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers();
  pool = new FakePool();
  resetEventCache(pool);
  useRewardLedger.setState({ rewards: {}, zaps: {} });
  paidInvoices = [];
  service = new LightningService();
  service.addUser("hunter");
  receipt = undefined;
  paidAt = undefined;
  payAnswer = settleAtService;
  window.nostr = {
    getPublicKey: async () => getPublicKey(posterKey),
    signEvent: async (event) => finalizeEvent(event as never, posterKey),
  };
  vi.stubGlobal("fetch", async (url: string) => {
    const answer = await service.respond({ url });
    return new Response(answer.body, { status: answer.status, headers: answer.headers });
  });
  installBridge();
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("the receipt watch of a paid zap", () => {
  it("ends at a receipt in the third answer: one outcome, no fourth query", async () => {
    const { outcomes, options } = callbacks();
    const done = startZap(options);
    await advance(0);
    expect(paidAt).toBeDefined();
    for (const found of [[], [], [receipt!]]) {
      await advance(1000 + (pool.queries.length === 0 ? 100 : 0));
      expect(pool.queries.at(-1)).toMatchObject({ relays: RELAYS, filter: { kinds: [9735], "#e": [APPLICATION] } });
      await pool.queries.at(-1)!.answer(found);
    }
    await done;
    expect(outcomes).toEqual(["paid", "receipts"]);
    expect(options.onZapReceipts).toHaveBeenCalledWith([receipt]);
    await advance(10_000);
    expect(pool.queries).toHaveLength(3);
  });

  it("gives up after five answers without a receipt of this zap, the last query 5.1 s after the signer's answer", async () => {
    const { outcomes, options } = callbacks();
    const done = startZap(options);
    await advance(0);
    // Signed by another key than the service's nostrPubkey: not a receipt of this zap.
    const forged = finalizeEvent({ ...receipt!, created_at: receipt!.created_at }, generateSecretKey());
    const started: number[] = [];
    for (let i = 0; i < 5; i++) {
      while (pool.queries.length === i) await advance(50);
      started.push(Date.now() - paidAt!);
      await pool.queries[i].answer(i === 2 ? [forged] : []);
    }
    await done;
    expect(started).toEqual([1100, 2100, 3100, 4100, 5100]);
    expect(outcomes).toEqual(["paid", "no receipts"]);
  });

  it("ignores an answer that comes after the watch has ended", async () => {
    const { outcomes, options } = callbacks();
    const done = startZap(options);
    await advance(0);
    // The first query stays unanswered; the next five answer empty.
    for (let i = 1; i <= 5; i++) {
      while (pool.queries.length <= i) await advance(50);
      await pool.queries[i].answer([]);
    }
    await done;
    await pool.queries[0].answer([receipt!]);
    await advance(5000);
    expect(outcomes).toEqual(["paid", "no receipts"]);
  });
});

describe("the signer's answer decides", () => {
  let answerPayment: { resolve: () => void; reject: (text: string) => void };
  beforeEach(() => {
    payAnswer = (invoice) =>
      new Promise<void>((resolve, reject) => {
        answerPayment = { resolve: () => settleAtService(invoice).then(resolve), reject };
      });
  });

  async function watchEndsUnanswered() {
    for (let i = 0; i < 5; i++) {
      while (pool.queries.length === i) await advance(50);
      await pool.queries[i].answer([]);
    }
    await advance(1000);
  }

  it("watches for the receipt only from the signer's answer on, and completes nothing before it", async () => {
    const { outcomes, options } = callbacks();
    const done = startZap(options);
    await advance(30_000);
    expect(outcomes).toEqual([]);
    expect(pool.queries).toHaveLength(0);
    expect(payment()?.state).toBe("paying");
    answerPayment.resolve();
    await advance(1100);
    await pool.queries[0].answer([receipt!]);
    await done;
    expect(outcomes).toEqual(["paid", "receipts"]);
    expect(payment()).toMatchObject({
      state: "paid",
      applicationId: APPLICATION,
      paymentHash: service.invoices()[0].paymentHash,
    });
    expect(options.onPaymentSuccess).toHaveBeenCalledWith({
      invoice: service.invoices()[0].invoice,
      paymentHash: service.invoices()[0].paymentHash,
    });
  });

  it.each([
    [
      "a refusal",
      "pay_invoice: ErrorPaymentFailed: not paid: the wallet refused the payment: INSUFFICIENT_BALANCE: broke",
      false,
      "failed",
    ],
    [
      "an unknown outcome",
      "pay_invoice: ErrorPaymentFailed: payment status unknown: no answer from the wallet",
      true,
      "unknown",
    ],
    ["a lost signer answer", "pay_invoice: UdsClientError(UdsSocketError)", true, "unknown"],
  ])(
    "reports only the failure after %s, and remembers what may have moved",
    async (_name, rejection, unknown, remembered) => {
      const { outcomes, options } = callbacks();
      const done = startZap(options);
      await advance(0);
      answerPayment.reject(rejection);
      await done;
      await advance(10_000);
      expect(outcomes).toEqual(["payment failed"]);
      const failure = vi.mocked(options.onPaymentFailure).mock.calls[0][0] as PaymentFailure;
      expect(failure.unknown).toBe(unknown);
      expect(failure.reason).toMatch(unknown ? /^payment status unknown/ : /^not paid: the wallet refused/);
      expect(payment()).toMatchObject({ state: remembered, invoice: { invoice: service.invoices()[0].invoice } });
      expect(pool.queries).toHaveLength(0);
    },
  );

  it("never zaps a hunter this install has paid, not even for an updated application", async () => {
    const first = callbacks();
    const done = startZap(first.options);
    await advance(0);
    answerPayment.resolve();
    await watchEndsUnanswered();
    await done;
    const updated = finalizeEvent(
      { kind: 30051, created_at: 3, tags: [["a", ADDRESS]], content: "Done, better" },
      hunterKey,
    );
    for (const application of [APPLICATION_EVENT, updated]) {
      const again = callbacks();
      await startZap(again.options, { application, secondReward: true });
      expect(again.outcomes).toEqual([]);
    }
    expect(service.requests("callback")).toHaveLength(1);
    expect(paidInvoices).toHaveLength(1);
  });

  it("pays another hunter of the bounty only as a confirmed second reward", async () => {
    const first = callbacks();
    const done = startZap(first.options);
    await advance(0);
    answerPayment.reject("pay_invoice: ErrorPaymentFailed: payment status unknown: no answer from the wallet");
    await done;
    service.addUser("other");
    const otherKey = generateSecretKey();
    const application = finalizeEvent(
      { kind: 30051, created_at: 2, tags: [["a", ADDRESS]], content: "Mine" },
      otherKey,
    );
    const recipientMetadata = finalizeEvent(
      { kind: 0, created_at: 1, tags: [], content: JSON.stringify({ lud16: service.addressesOf("other").lud16 }) },
      otherKey,
    );

    const unconfirmed = callbacks();
    await startZap(unconfirmed.options, { application, recipientMetadata });
    expect(unconfirmed.outcomes).toEqual([]);
    expect(service.requests("callback")).toHaveLength(1);

    const confirmed = callbacks();
    const second = startZap(confirmed.options, { application, recipientMetadata, secondReward: true });
    await advance(0);
    answerPayment.resolve();
    await advance(0);
    expect(service.requests("callback", "other")).toHaveLength(1);
    expect(confirmed.outcomes).toEqual(["paid"]);
    await watchEndsUnanswered();
    await second;
  });
});

describe("asked again, the same invoice", () => {
  let answers: ((invoice: string) => Promise<void>)[];
  beforeEach(() => {
    answers = [];
    payAnswer = (invoice) => (answers.shift() ?? settleAtService)(invoice);
  });
  const refuse = (text: string) => async () => Promise.reject(`pay_invoice: ErrorPaymentFailed: ${text}`);
  const REFUSED = "not paid: the wallet refused the payment: INSUFFICIENT_BALANCE: broke";
  // The call reached no signer: it tells nothing of the earlier one.
  const noSigner = async () => Promise.reject("pay_invoice: UdsClientError(ServerNotRunning)");
  const UNKNOWN = "payment status unknown: no answer from the wallet";
  // The wallet paid, but its answer was lost; later the signer knows.
  const paidUnanswered = async (invoice: string) => {
    await settleAtService(invoice);
    return refuse(UNKNOWN)();
  };
  const reportPaid = async () => {};

  async function run(change: Partial<ZapOptions> = {}) {
    const { outcomes, options } = callbacks();
    const done = startZap(options, change);
    await advance(0);
    await advance(1100);
    if (pool.queries.length > 0) await pool.queries.at(-1)!.answer([receipt!]);
    await done;
    return outcomes;
  }

  it("is sent again while valid after a refusal: one invoice, the second answer paid", async () => {
    answers.push(refuse(REFUSED));
    expect(await run()).toEqual(["payment failed"]);
    expect(payment()).toMatchObject({ state: "failed", reason: REFUSED });
    expect(await run()).toEqual(["paid", "receipts"]);
    expect(service.requests("callback")).toHaveLength(1);
    expect(paidInvoices).toEqual([service.invoices()[0].invoice, service.invoices()[0].invoice]);
  });

  it.each([
    [
      "the signer still cannot tell: nothing new is fetched",
      [refuse(UNKNOWN), refuse(UNKNOWN)],
      ["payment failed"],
      1,
      "unknown",
    ],
    [
      "the signer reports it paid: done, nothing new is fetched",
      [paidUnanswered, reportPaid],
      ["paid", "receipts"],
      1,
      "paid",
    ],
    [
      "the signer reports it not paid: a new invoice is paid",
      [refuse(UNKNOWN), refuse(REFUSED), settleAtService],
      ["paid", "receipts"],
      2,
      "paid",
    ],
    [
      "no signer answers: it stays unknown, nothing new is fetched",
      [refuse(UNKNOWN), noSigner],
      ["payment failed"],
      1,
      "unknown",
    ],
    [
      "the signer refuses the call: it stays unknown, nothing new is fetched",
      [refuse(UNKNOWN), refuse("over the budget: 21 sats")],
      ["payment failed"],
      1,
      "unknown",
    ],
  ])("once expired, is asked about first; when %s", async (_name, given, outcomes, invoices, state) => {
    answers.push(...given);
    await run();
    expect(payment()?.state).toBe("unknown");
    // The hour of the invoice passes.
    vi.setSystemTime(Date.now() + 3_600_000);
    expect(await run()).toEqual(outcomes);
    expect(service.invoices()).toHaveLength(invoices);
    expect(paidInvoices.slice(0, 2)).toEqual([service.invoices()[0].invoice, service.invoices()[0].invoice]);
    expect(payment()?.state).toBe(state);
  });
});
