// The ledger as stored: read back entry by entry, older entries (by
// application id) kept until a card of their bounty adopts them, one
// payment per hunter and bounty.
import { describe, expect, it } from "vitest";
import { createRewardLedger, ZAP_LEDGER_STORAGE_KEY, type RewardPayment } from "./reward-ledger";

const ADDRESS = `30050:${"c".repeat(64)}:fix-it`;
const APP = "1".repeat(64);
const HUNTER = "a".repeat(64);
const older = {
  state: "unknown",
  paymentHash: "f".repeat(64),
  amountMsat: "21000",
  at: 5,
  reason: "payment status unknown: x",
};
const payment: RewardPayment = {
  state: "paid",
  applicationId: APP,
  hunter: HUNTER,
  paymentHash: "e".repeat(64),
  amountMsat: "21000",
  at: 7,
  invoice: { invoice: "lnbc210n1x", expiresAt: 9, zapRequestId: "d".repeat(64), issuer: "b".repeat(64) },
};

function ledgerFrom(state: unknown) {
  const storage = window.localStorage;
  storage.clear();
  storage.setItem(ZAP_LEDGER_STORAGE_KEY, JSON.stringify({ state, version: 0 }));
  return createRewardLedger(storage);
}

describe("the reward ledger", () => {
  it("reads payments and older entries, dropping only what is damaged", () => {
    const damaged = { ...payment, hunter: "nope" };
    const ledger = ledgerFrom({
      rewards: { [ADDRESS]: [payment, damaged] },
      zaps: { [APP]: older, ["2".repeat(64)]: { ...older, state: "failed" } },
    });
    expect(ledger.getState().rewards).toEqual({ [ADDRESS]: [payment] });
    expect(ledger.getState().zaps).toEqual({ [APP]: older });
  });

  it("lets the bounty adopt an older entry of its application, once, kept across a restart", () => {
    const ledger = ledgerFrom({ zaps: { [APP]: older } });
    ledger.getState().adopt(ADDRESS, { id: APP, pubkey: HUNTER });
    ledger.getState().adopt(ADDRESS, { id: APP, pubkey: HUNTER });
    const adopted = { ...older, applicationId: APP, hunter: HUNTER };
    expect(ledger.getState().rewards[ADDRESS]).toEqual([adopted]);
    expect(ledger.getState().zaps).toEqual({});
    const again = createRewardLedger(window.localStorage);
    expect(again.getState().rewards[ADDRESS]).toEqual([adopted]);
  });

  it("does not let an older entry replace the bounty's newer payment of that hunter", () => {
    const ledger = ledgerFrom({ rewards: { [ADDRESS]: [payment] }, zaps: { [APP]: older } });
    ledger.getState().adopt(ADDRESS, { id: APP, pubkey: HUNTER });
    expect(ledger.getState().rewards[ADDRESS]).toEqual([payment]);
    expect(ledger.getState().zaps).toEqual({});
  });

  it("keeps one payment per hunter, the newest", () => {
    const ledger = ledgerFrom({});
    const other = { ...payment, hunter: "9".repeat(64) };
    ledger.getState().write(ADDRESS, payment);
    ledger.getState().write(ADDRESS, other);
    ledger.getState().write(ADDRESS, { ...payment, state: "failed" });
    expect(ledger.getState().rewards[ADDRESS]).toEqual([other, { ...payment, state: "failed" }]);
  });
});
