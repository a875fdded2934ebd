// The reward payments this install started, by the bounty's address, kept
// in local storage across restarts: one bounty pays one reward, so a
// bounty with a payment paid, under way or of unknown outcome is not paid
// again unasked, whichever application is pressed. Each payment keeps its
// invoice, so one of unknown outcome is checked by asking the signer about
// that very invoice instead of paying again. A payment is written down
// before the signer is asked, so one cut short by a closed window reads as
// unknown.
import { create } from "zustand";
import { persist } from "zustand/middleware";
import { isHexKey } from "@/shared/events";
import { browserStorage, recordStorage, RECORD_VERSION } from "@/shared/stores";

export const ZAP_LEDGER_STORAGE_KEY = "bantrel-zap-storage";

/**
 * "paying": the signer was asked and has not answered (in this run or one
 * that ended); "failed": the signer reported it not paid.
 */
export type PaymentState = "paying" | "paid" | "unknown" | "failed";
const STATES: readonly string[] = ["paying", "paid", "unknown", "failed"] satisfies PaymentState[];

/** The invoice of a payment and what its receipt must show (absent in entries of older versions). */
export interface PaidInvoice {
  invoice: string;
  /** Milliseconds since the epoch. */
  expiresAt: number;
  /** The zap request embedded in the receipt. */
  zapRequestId: string;
  /** The key that signs the hunter's Lightning service's receipts. */
  issuer: string;
}

export interface RewardPayment {
  state: PaymentState;
  /** The application pressed, and its author: the hunter paid. */
  applicationId: string;
  hunter: string;
  paymentHash: string;
  amountMsat: string;
  /** When the entry was written, in milliseconds since the epoch. */
  at: number;
  /** The signer's words for an outcome other than paid. */
  reason?: string;
  invoice?: PaidInvoice;
}

// What older versions stored: one entry per application id, without invoice.
interface OlderEntry {
  state: "paying" | "paid" | "unknown";
  paymentHash: string;
  amountMsat: string;
  at: number;
  reason?: string;
}

interface StoredLedger {
  /** By bounty address: at most one payment per hunter, newest last. */
  rewards: Record<string, RewardPayment[]>;
  /** Entries of older versions, by application id, until the card of that application adopts them. */
  zaps: Record<string, OlderEntry>;
}

interface RewardLedger extends StoredLedger {
  /** Replaces the bounty's payment to the same hunter. */
  write: (bountyAddress: string, payment: RewardPayment) => void;
  /** Moves an older entry of the application under the bounty; nothing when there is none. */
  adopt: (bountyAddress: string, application: { id: string; pubkey: string }) => void;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function isPaidInvoice(value: unknown): value is PaidInvoice {
  return (
    isRecord(value) &&
    typeof value.invoice === "string" &&
    typeof value.expiresAt === "number" &&
    isHexKey(value.zapRequestId) &&
    isHexKey(value.issuer)
  );
}

function isCommon(entry: Record<string, unknown>): boolean {
  return (
    typeof entry.state === "string" &&
    STATES.includes(entry.state) &&
    isHexKey(entry.paymentHash) &&
    typeof entry.amountMsat === "string" &&
    typeof entry.at === "number" &&
    (entry.reason === undefined || typeof entry.reason === "string")
  );
}

function isPayment(value: unknown): value is RewardPayment {
  return (
    isRecord(value) &&
    isCommon(value) &&
    isHexKey(value.applicationId) &&
    isHexKey(value.hunter) &&
    (value.invoice === undefined || isPaidInvoice(value.invoice))
  );
}

const isOlderEntry = (value: unknown): value is OlderEntry =>
  isRecord(value) && isCommon(value) && value.state !== "failed";

// One damaged entry must not cost the others: each is kept or dropped alone.
function readStoredLedger(state: Record<string, unknown>): StoredLedger | undefined {
  const { rewards = {}, zaps = {} } = state;
  if (!isRecord(rewards) || !isRecord(zaps)) return undefined;
  const ledger: StoredLedger = { rewards: {}, zaps: {} };
  for (const [address, payments] of Object.entries(rewards)) {
    const listed: unknown[] = Array.isArray(payments) ? payments : [payments];
    const kept = listed.filter(isPayment);
    if (kept.length < listed.length) console.error(`dropping unreadable reward payments of ${address}`);
    if (kept.length > 0) ledger.rewards[address] = kept;
  }
  for (const [applicationId, entry] of Object.entries(zaps)) {
    if (isHexKey(applicationId) && isOlderEntry(entry)) ledger.zaps[applicationId] = entry;
    else console.error(`dropping an unreadable zap entry for ${applicationId}`);
  }
  return ledger;
}

function withPayment(payments: readonly RewardPayment[] = [], payment: RewardPayment): RewardPayment[] {
  return [...payments.filter((other) => other.hunter !== payment.hunter), payment];
}

export function createRewardLedger(storage: Storage | null) {
  const records = storage ? recordStorage(storage, readStoredLedger) : undefined;
  return create<RewardLedger>()(
    persist(
      (set, get) => ({
        rewards: {},
        zaps: {},
        write: (bountyAddress, payment) =>
          set((s) => ({ rewards: { ...s.rewards, [bountyAddress]: withPayment(s.rewards[bountyAddress], payment) } })),
        adopt: (bountyAddress, { id, pubkey }) => {
          // Most cards have nothing to adopt; they must not even rewrite the stored record.
          if (!get().zaps[id]) return;
          set((s) => {
            const older = s.zaps[id];
            if (!older) return {};
            const { [id]: _adopted, ...zaps } = s.zaps;
            // A payment the bounty already knows for this hunter is newer than the older entry.
            if (s.rewards[bountyAddress]?.some((payment) => payment.hunter === pubkey)) return { zaps };
            const payment: RewardPayment = { ...older, applicationId: id, hunter: pubkey };
            return { zaps, rewards: { ...s.rewards, [bountyAddress]: withPayment(s.rewards[bountyAddress], payment) } };
          });
        },
      }),
      {
        name: ZAP_LEDGER_STORAGE_KEY,
        version: RECORD_VERSION,
        storage: records,
        partialize: (s): StoredLedger => ({ rewards: s.rewards, zaps: s.zaps }),
        merge: (persisted, current) => ({ ...current, ...((persisted ?? {}) as StoredLedger) }),
      },
    ),
  );
}

export const useRewardLedger = createRewardLedger(browserStorage());

/** The bounty's payment to the hunter, if any. */
export function paymentTo(payments: readonly RewardPayment[] | undefined, hunter: string): RewardPayment | undefined {
  return payments?.find((payment) => payment.hunter === hunter);
}

/** Whether a payment may have moved money: anything but one proven not paid. */
export const mayHaveMoved = (payment: RewardPayment) => payment.state !== "failed";
