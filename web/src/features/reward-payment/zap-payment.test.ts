// One zap against the Lightning test service, with the relays and the
// shell's bridge stood in: the receipt watch's timing and its one outcome,
// and an outcome reported only once the signer has answered the payment.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { finalizeEvent, generateSecretKey, getPublicKey, type NostrEvent } from "nostr-tools";
import { resetEventCache } from "@/shared/cache";
import { FakePool } from "@/testing/fake-pool";
import { LightningService } from "../../../tests/peers/lightning/service.mjs";
import { PaymentFailure } from "./pay-invoice";
import { useZapLedger } from "./zap-ledger";
import { zap, type ZapOptions } from "./zap-payment";

const RELAYS = ["wss://read.example"];
const APPLICATION = "a".repeat(64);
const posterKey = generateSecretKey();
const hunterKey = generateSecretKey();

let pool: FakePool;
let service: LightningService;
// The bridge's answer to pay_invoice: settles at the service unless the test holds it.
let payAnswer: (invoice: string) => Promise<void>;
let receipt: NostrEvent | undefined;
let paidAt: number | undefined;

function installBridge() {
  window.__BANTREL_INVOKE__ = ({ cmd, callback, error, payInvoiceRequest }) => {
    const reply = (id: unknown, value: unknown) => (window as unknown as Record<string, (v: unknown) => void>)[`_${id}`]?.(value);
    if (cmd !== "pay_invoice") return reply(error, `command ${cmd} not found`);
    paidAt = Date.now();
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
  const options: Omit<ZapOptions, "amount" | "recipientMetadata" | "eventId" | "content"> = {
    onPaymentSuccess: vi.fn(() => void outcomes.push("paid")),
    onPaymentFailure: vi.fn((failure) => void outcomes.push(failure instanceof PaymentFailure ? "payment failed" : "zap failed")),
    onZapReceipts: vi.fn(() => void outcomes.push("receipts")),
    onNoZapReceipts: vi.fn(() => void outcomes.push("no receipts")),
  };
  return { outcomes, options };
}

function startZap(options: ReturnType<typeof callbacks>["options"]) {
  const { lud16 } = service.addressesOf("hunter");
  const recipientMetadata = finalizeEvent({ kind: 0, created_at: 1, tags: [], content: JSON.stringify({ name: "Hunter", lud16 }) }, hunterKey);
  return zap(RELAYS, { amount: 21, recipientMetadata, eventId: APPLICATION, content: "", ...options });
}

const advance = (ms: number) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers();
  pool = new FakePool();
  resetEventCache(pool);
  useZapLedger.setState({ zaps: {} });
  service = new LightningService();
  service.addUser("hunter");
  receipt = undefined;
  paidAt = undefined;
  payAnswer = settleAtService;
  window.nostr = { getPublicKey: async () => getPublicKey(posterKey), signEvent: async (event) => finalizeEvent(event as never, posterKey) };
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

  it("gives up after five answers without a receipt of this zap, the last query 5.1 s after the invoice", async () => {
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

  it("completes nothing until a late payment answer, then reports paid and then the watch's end", async () => {
    const { outcomes, options } = callbacks();
    const done = startZap(options);
    await watchEndsUnanswered();
    expect(outcomes).toEqual([]);
    expect(useZapLedger.getState().zaps[APPLICATION]?.state).toBe("paying");
    answerPayment.resolve();
    await done;
    expect(outcomes).toEqual(["paid", "no receipts"]);
    expect(useZapLedger.getState().zaps[APPLICATION]?.state).toBe("paid");
    expect(options.onPaymentSuccess).toHaveBeenCalledWith({ invoice: service.invoices()[0].invoice, paymentHash: service.invoices()[0].paymentHash });
  });

  it.each([
    ["a refusal", "pay_invoice: ErrorPaymentFailed: the wallet refused the payment: INSUFFICIENT_BALANCE: broke", false, undefined],
    ["an unknown outcome", "pay_invoice: ErrorPaymentFailed: payment status unknown: no answer from the wallet", true, "unknown"],
    ["a lost signer answer", "pay_invoice: UdsClientError(UdsSocketError)", true, "unknown"],
  ])("reports only the failure after %s, and remembers what may have moved", async (_name, rejection, unknown, remembered) => {
    const { outcomes, options } = callbacks();
    const done = startZap(options);
    await advance(0);
    answerPayment.reject(rejection);
    await done;
    await advance(10_000);
    expect(outcomes).toEqual(["payment failed"]);
    const failure = vi.mocked(options.onPaymentFailure).mock.calls[0][0] as PaymentFailure;
    expect(failure.unknown).toBe(unknown);
    expect(failure.reason).toMatch(unknown ? /^payment status unknown/ : /^the wallet refused/);
    expect(useZapLedger.getState().zaps[APPLICATION]?.state).toBe(remembered);
    expect(pool.queries.length).toBeLessThanOrEqual(1);
  });

  it("never zaps an event this install has paid", async () => {
    const first = callbacks();
    const done = startZap(first.options);
    await advance(0);
    answerPayment.resolve();
    await watchEndsUnanswered();
    await done;
    const second = callbacks();
    await startZap(second.options);
    expect(second.outcomes).toEqual([]);
    expect(service.requests("callback")).toHaveLength(1);
  });
});
