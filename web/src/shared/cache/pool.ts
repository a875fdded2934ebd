// The relay pool: nostr-tools' SimplePool behind the two operations the
// cache needs.
import type { Filter, NostrEvent } from "nostr-tools";
import { SimplePool } from "nostr-tools/pool";

// How long a relay may take to open its connection, and to send EOSE.
const RELAY_WAIT_MS = 4400;

export interface RelayPool {
  // Every verified event the relays sent for the filter, in arrival order,
  // once each relay has finished (EOSE, timeout, CLOSED or failed connection).
  query(relays: readonly string[], filter: Filter): Promise<NostrEvent[]>;
  // One pending answer per relay: the OK message on acceptance, a rejection
  // carrying the reason on refusal, failed connection or no OK in time.
  publish(relays: readonly string[], event: NostrEvent): Promise<string>[];
}

export function createRelayPool(): RelayPool {
  // SimplePool verifies id and signature of every incoming event, normalises
  // relay URLs and keeps one connection per relay.
  const pool = new SimplePool();
  pool.maxWaitForConnection = RELAY_WAIT_MS;
  return {
    query(relays, filter) {
      if (relays.length === 0) return Promise.resolve([]);
      return pool.querySync([...relays], filter, { maxWait: RELAY_WAIT_MS });
    },
    publish(relays, event) {
      return pool.publish([...relays], event);
    },
  };
}
