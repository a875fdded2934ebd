// The relay pool: nostr-tools' pool (events verified off the page's thread) behind
// the operations the cache needs, with each connection's state kept for the relay sheet.
import type { Filter, NostrEvent } from "nostr-tools";
import type { AbstractRelay } from "nostr-tools/abstract-relay";
import { RelayStatusBoard, relayKey } from "./relay-status";
import { VerifyingPool } from "./verifying-pool";

// How long a relay may take to open its connection, and to send EOSE.
export const RELAY_WAIT_MS = 4400;

export interface QueryAnswer {
  /** Every verified event, once each, in arrival order. */
  events: NostrEvent[];
  /** Some relay sent EOSE or an event; false when every one failed,
   * refused the subscription or stayed silent. */
  answered: boolean;
}

export interface RelayPool {
  // Every verified event the relays sent for the filter (or filters, asked in
  // one REQ), once each relay has finished (EOSE, timeout, CLOSED or failed
  // connection). onEvent sees each event as it arrives, before the query ends.
  query(
    relays: readonly string[],
    filter: Filter | readonly Filter[],
    onEvent?: (event: NostrEvent) => void,
  ): Promise<QueryAnswer>;
  // Keeps the filters asked of every relay until the returned function is
  // called: onEvent sees each verified event once, stored ones and those
  // that come later. A relay that fails or drops the connection is not asked again.
  subscribe(relays: readonly string[], filters: readonly Filter[], onEvent: (event: NostrEvent) => void): () => void;
  // Opens the connections without asking anything yet, so that the first
  // query finds them open or on their way.
  connect(relays: readonly string[]): void;
  // One pending answer per relay: the OK message on acceptance, a rejection
  // carrying the reason on refusal, failed connection or no OK in time.
  publish(relays: readonly string[], event: NostrEvent): Promise<string>[];
  readonly status: RelayStatusBoard;
}

// Longer than any query: the pool's own EOSE timer would pass for an EOSE,
// and a relay that only timed out has not answered.
const NO_EOSE_TIMER_MS = 24 * 60 * 60 * 1000;

const reasonText = (error: unknown) => {
  const text = error instanceof Error ? error.message : String(error);
  return text.charAt(0).toUpperCase() + text.slice(1);
};

// The pool that reports every connection attempt and its outcome.
class WatchedPool extends VerifyingPool {
  private readonly watched = new WeakSet<AbstractRelay>();

  constructor(private readonly board: RelayStatusBoard) {
    super();
    this.maxWaitForConnection = RELAY_WAIT_MS;
    // Connections stay open while the page lives, so the sheet shows them as they are.
    this.idleTimeout = 0;
  }

  override async ensureRelay(
    url: string,
    params?: { connectionTimeout?: number; abort?: AbortSignal },
  ): Promise<AbstractRelay> {
    const key = relayKey(url);
    if (!this.relays.get(key)?.connected) this.board.set(key, { state: "connecting" });
    let relay: AbstractRelay;
    try {
      relay = await super.ensureRelay(url, params);
    } catch (error) {
      this.board.set(key, { state: "failed", reason: reasonText(error) });
      throw error;
    }
    this.board.set(key, { state: "connected" });
    if (!this.watched.has(relay)) {
      this.watched.add(relay);
      const forget = relay.onclose;
      relay.onclose = () => {
        forget?.();
        this.board.set(key, { state: "failed", reason: "Connection closed" });
      };
    }
    return relay;
  }
}

// One relay's part of a query: true when it answered (EOSE or an event).
async function askRelay(
  pool: WatchedPool,
  url: string,
  filters: Filter[],
  seen: Set<string>,
  deliver: (event: NostrEvent) => void,
): Promise<boolean> {
  let relay: AbstractRelay;
  try {
    relay = await pool.ensureRelay(url, { connectionTimeout: RELAY_WAIT_MS });
  } catch {
    return false;
  }
  return new Promise((resolve) => {
    let answered = false;
    let ended = false;
    const end = (closeSubscription: boolean) => {
      if (ended) return;
      ended = true;
      clearTimeout(timer);
      if (closeSubscription) subscription.close();
      resolve(answered);
    };
    const subscription = relay.subscribe(filters, {
      alreadyHaveEvent: (id) => seen.has(id),
      onevent: (event) => {
        answered = true;
        if (seen.has(event.id)) return;
        seen.add(event.id);
        deliver(event);
      },
      oneose: () => {
        answered = true;
        end(true);
      },
      // CLOSED from the relay or a dropped connection: the subscription is gone already.
      onclose: () => end(false),
      eoseTimeout: NO_EOSE_TIMER_MS,
    });
    const timer = setTimeout(() => end(true), RELAY_WAIT_MS);
  });
}

// One relay's part of a lasting subscription; `isClosed` says whether the
// subscriber let go while the connection was still opening.
async function watchRelay(
  pool: VerifyingPool,
  url: string,
  filters: Filter[],
  seen: Set<string>,
  deliver: (event: NostrEvent) => void,
  isClosed: () => boolean,
): Promise<(() => void) | undefined> {
  let relay: AbstractRelay;
  try {
    relay = await pool.ensureRelay(url, { connectionTimeout: RELAY_WAIT_MS });
  } catch {
    return undefined;
  }
  if (isClosed()) return undefined;
  const subscription = relay.subscribe(filters, {
    alreadyHaveEvent: (id) => seen.has(id),
    onevent: (event) => {
      if (seen.has(event.id)) return;
      seen.add(event.id);
      deliver(event);
    },
    eoseTimeout: NO_EOSE_TIMER_MS,
  });
  return () => subscription.close();
}

export function createRelayPool(): RelayPool {
  const status = new RelayStatusBoard();
  // The pool verifies id and signature of every incoming event, normalises
  // relay URLs and keeps one connection per relay.
  const pool = new WatchedPool(status);
  return {
    status,
    async query(relays, filter, onEvent) {
      const urls = [...new Set(relays.map(relayKey))];
      const seen = new Set<string>();
      const events: NostrEvent[] = [];
      const deliver = (event: NostrEvent) => {
        events.push(event);
        try {
          onEvent?.(event);
        } catch (error) {
          // A watcher's fault must not cost the query its other events.
          console.error("event watcher failed", error);
        }
      };
      const filters = Array.isArray(filter) ? [...filter] : [filter as Filter];
      const answers = await Promise.all(urls.map((url) => askRelay(pool, url, filters, seen, deliver)));
      return { events, answered: answers.includes(true) };
    },
    subscribe(relays, filters, onEvent) {
      const urls = [...new Set(relays.map(relayKey))];
      const seen = new Set<string>();
      let closed = false;
      const closers: (() => void)[] = [];
      const deliver = (event: NostrEvent) => {
        if (closed) return;
        try {
          onEvent(event);
        } catch (error) {
          console.error("event watcher failed", error);
        }
      };
      for (const url of urls) {
        void watchRelay(pool, url, [...filters], seen, deliver, () => closed).then((close) => {
          if (close && closed) close();
          else if (close) closers.push(close);
        });
      }
      return () => {
        closed = true;
        for (const close of closers.splice(0)) close();
      };
    },
    connect(relays) {
      for (const url of new Set(relays.map(relayKey))) {
        // A failure is on the board already; the first query tries again.
        pool.ensureRelay(url, { connectionTimeout: RELAY_WAIT_MS }).catch(() => {});
      }
    },
    publish(relays, event) {
      return pool.publish([...relays], event);
    },
  };
}
