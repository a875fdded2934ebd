// A relay pool for tests: queries wait until the test answers them, and
// publications are settled per relay as the test decides.
import type { Filter, NostrEvent } from "nostr-tools";
import type { QueryAnswer, RelayPool } from "@/shared/cache";
import { RelayStatusBoard } from "@/shared/cache";

export interface PendingQuery {
  relays: readonly string[];
  /** The first filter of the REQ; `filters` holds them all. */
  filter: Filter;
  filters: Filter[];
  /** Hands each event to the query's watcher, then ends the query with them. */
  answer: (events: NostrEvent[]) => Promise<void>;
  /** Hands events to the watcher as they would arrive, without ending the query. */
  stream: (events: NostrEvent[]) => void;
  /** Ends the query as one that no relay answered. */
  unanswered: () => Promise<void>;
}

export interface LiveSubscription {
  relays: readonly string[];
  filters: Filter[];
  /** Hands events to the subscriber, as relays send them. */
  send: (events: NostrEvent[]) => void;
  /** Whether the subscriber has let go. */
  closed: boolean;
}

export type PublishAnswer = { accept: string } | { refuse: string };

export class FakePool implements RelayPool {
  readonly queries: PendingQuery[] = [];
  readonly published: { relays: readonly string[]; event: NostrEvent }[] = [];
  readonly subscriptions: LiveSubscription[] = [];
  /** Every relay list handed to `connect`. */
  readonly connected: (readonly string[])[] = [];
  readonly status = new RelayStatusBoard();
  // Answer per relay URL; a relay without one accepts with "".
  publishAnswers: Record<string, PublishAnswer> = {};

  query(
    relays: readonly string[],
    asked: Filter | readonly Filter[],
    onEvent?: (event: NostrEvent) => void,
  ): Promise<QueryAnswer> {
    const filters = Array.isArray(asked) ? [...asked] : [asked as Filter];
    return new Promise((resolve) => {
      const streamed: NostrEvent[] = [];
      const stream = (events: NostrEvent[]) => {
        for (const event of events) {
          streamed.push(event);
          onEvent?.(event);
        }
      };
      this.queries.push({
        relays,
        filter: filters[0],
        filters,
        stream,
        answer: async (events) => {
          stream(events);
          resolve({ events: streamed, answered: true });
          await settle();
        },
        unanswered: async () => {
          resolve({ events: [], answered: false });
          await settle();
        },
      });
    });
  }

  subscribe(relays: readonly string[], filters: readonly Filter[], onEvent: (event: NostrEvent) => void): () => void {
    const subscription: LiveSubscription = {
      relays,
      filters: [...filters],
      closed: false,
      send: (events) => {
        for (const event of events) if (!subscription.closed) onEvent(event);
      },
    };
    this.subscriptions.push(subscription);
    return () => {
      subscription.closed = true;
    };
  }

  connect(relays: readonly string[]): void {
    this.connected.push(relays);
  }

  publish(relays: readonly string[], event: NostrEvent): Promise<string>[] {
    this.published.push({ relays, event });
    return relays.map((url) => {
      const answer = this.publishAnswers[url] ?? { accept: "" };
      return "accept" in answer ? Promise.resolve(answer.accept) : Promise.reject(new Error(answer.refuse));
    });
  }
}

// Lets the code awaiting an answer run to its end.
export async function settle(): Promise<void> {
  for (let i = 0; i < 10; i++) await Promise.resolve();
}

let counter = 0;

// A minimal event for cache tests (the fake pool does not verify).
export function fakeEvent(fields: Partial<NostrEvent> = {}): NostrEvent {
  counter += 1;
  return {
    id: counter.toString(16).padStart(64, "0"),
    pubkey: "f".repeat(64),
    created_at: 1_700_000_000,
    kind: 1,
    tags: [],
    content: "",
    sig: "0".repeat(128),
    ...fields,
  };
}
