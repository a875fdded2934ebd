// Watching the relays for the receipt of one zap: a query every interval,
// whether or not the previous one has answered, until an answer holds a
// receipt or enough answers held none. Answers after the end are ignored,
// so a watch has exactly one outcome.
import type { NostrEvent } from "nostr-tools";

/** Answers without a receipt after which the watch gives up. */
export const EMPTY_ANSWERS_LIMIT = 5;

export interface ReceiptWatchOptions {
  /** One query of the relays for receipts of the zapped event. */
  query: () => Promise<NostrEvent[]>;
  /** Whether a found event is a receipt of this zap. */
  isReceipt: (event: NostrEvent) => boolean;
  /** From the start of the watch to its first tick. */
  initialDelay: number;
  /** Between two queries; the first one starts one interval after the delay. */
  retryInterval: number;
}

export interface ReceiptWatch {
  /** The receipts of the first answer that held any; empty after the last empty answer. */
  outcome: Promise<NostrEvent[]>;
  /** Ends the watch without an outcome: `outcome` then never settles. */
  stop: () => void;
}

export function watchZapReceipts({ query, isReceipt, initialDelay, retryInterval }: ReceiptWatchOptions): ReceiptWatch {
  let ended = false;
  let emptyAnswers = 0;
  let interval: ReturnType<typeof setInterval> | undefined;
  let settle: (receipts: NostrEvent[]) => void = () => {};
  const outcome = new Promise<NostrEvent[]>((resolve) => (settle = resolve));

  const end = () => {
    ended = true;
    clearTimeout(start);
    clearInterval(interval);
  };

  const answer = (found: NostrEvent[]) => {
    if (ended) return;
    const receipts = found.filter(isReceipt);
    if (receipts.length === 0 && ++emptyAnswers < EMPTY_ANSWERS_LIMIT) return;
    end();
    settle(receipts);
  };

  const ask = () => {
    // A failed query is an answer without receipts, so a dead relay still lets the watch end.
    query().then(answer, (error: unknown) => {
      console.error("zap receipt query failed", error);
      answer([]);
    });
  };

  const start = setTimeout(() => {
    interval = setInterval(ask, retryInterval);
  }, initialDelay);

  return { outcome, stop: end };
}
