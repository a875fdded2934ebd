// A relay pool for tests: queries wait until the test answers them, and
// publications are settled per relay as the test decides.
import type { Filter, NostrEvent } from "nostr-tools";
import type { RelayPool } from "@/shared/cache";

export interface PendingQuery {
  relays: readonly string[];
  filter: Filter;
  answer: (events: NostrEvent[]) => Promise<void>;
}

export type PublishAnswer = { accept: string } | { refuse: string };

export class FakePool implements RelayPool {
  readonly queries: PendingQuery[] = [];
  readonly published: { relays: readonly string[]; event: NostrEvent }[] = [];
  // Answer per relay URL; a relay without one accepts with "".
  publishAnswers: Record<string, PublishAnswer> = {};

  query(relays: readonly string[], filter: Filter): Promise<NostrEvent[]> {
    return new Promise((resolve) => {
      this.queries.push({
        relays,
        filter,
        answer: async (events) => {
          resolve(events);
          await settle();
        },
      });
    });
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
