// What each card of a bounty offers: once any payment of the bounty may have
// moved money, no card offers a plain "Accept Solution".
import { describe, expect, it } from "vitest";
import type { RewardPayment, PaymentState } from "./reward-ledger";
import { rewardOffer, type RewardFacts } from "./reward-offer";

const A = "a".repeat(64);
const B = "b".repeat(64);
const APP_A = "1".repeat(64);
const APP_A2 = "2".repeat(64);
const APP_B = "3".repeat(64);
const cardA = { id: APP_A, pubkey: A };
const cardA2 = { id: APP_A2, pubkey: A };
const cardB = { id: APP_B, pubkey: B };

const paymentOf = (state: PaymentState, hunter = A, applicationId = APP_A): RewardPayment => ({
  state,
  hunter,
  applicationId,
  paymentHash: "f".repeat(64),
  amountMsat: "21000",
  at: 1,
});
const facts = (change: Partial<RewardFacts>): RewardFacts => ({ payments: [], receipts: [], ...change });

describe("rewardOffer", () => {
  const unknown = paymentOf("unknown");
  const paying = paymentOf("paying");
  it.each([
    ["nothing paid", facts({}), cardA, { kind: "pay" }],
    ["a failed payment of the hunter", facts({ payments: [paymentOf("failed")] }), cardA, { kind: "pay" }],
    ["a failed payment of another hunter", facts({ payments: [paymentOf("failed")] }), cardB, { kind: "pay" }],
    ["the hunter's payment running", facts({ payments: [paying], running: A }), cardA, { kind: "paying" }],
    [
      "another hunter's payment running",
      facts({ payments: [paying], running: A }),
      cardB,
      { kind: "paid-elsewhere", hunter: A, certain: false },
    ],
    ["paid", facts({ payments: [paymentOf("paid")] }), cardA, { kind: "complete", earlierVersion: false }],
    [
      "paid, an updated application",
      facts({ payments: [paymentOf("paid")] }),
      cardA2,
      { kind: "complete", earlierVersion: true },
    ],
    [
      "paid, another hunter",
      facts({ payments: [paymentOf("paid")] }),
      cardB,
      { kind: "paid-elsewhere", hunter: A, certain: true },
    ],
    ["unknown", facts({ payments: [unknown] }), cardA, { kind: "check", payment: unknown, earlierVersion: false }],
    [
      "unknown, an updated application",
      facts({ payments: [unknown] }),
      cardA2,
      { kind: "check", payment: unknown, earlierVersion: true },
    ],
    [
      "left paying by an earlier run",
      facts({ payments: [paying] }),
      cardA,
      { kind: "check", payment: paying, earlierVersion: false },
    ],
    [
      "unknown, another hunter",
      facts({ payments: [unknown] }),
      cardB,
      { kind: "paid-elsewhere", hunter: A, certain: false },
    ],
    [
      "a receipt, nothing in the ledger",
      facts({ receipts: [{ applicationId: APP_A, hunter: A }] }),
      cardA,
      { kind: "complete", earlierVersion: false },
    ],
    [
      "a receipt, another hunter",
      facts({ receipts: [{ applicationId: APP_A, hunter: A }] }),
      cardB,
      { kind: "paid-elsewhere", hunter: A, certain: true },
    ],
    [
      "a receipt beside an unknown payment of the hunter",
      facts({ payments: [unknown], receipts: [{ applicationId: APP_A, hunter: A }] }),
      cardA,
      { kind: "complete", earlierVersion: false },
    ],
    [
      "a receipt of another hunter beside an unknown one",
      facts({ payments: [paymentOf("unknown", B, APP_B)], receipts: [{ applicationId: APP_A, hunter: A }] }),
      cardA,
      { kind: "complete", earlierVersion: false },
    ],
  ])("%s", (_name, given, card, offer) => {
    expect(rewardOffer(given, card)).toEqual(offer);
  });
});
