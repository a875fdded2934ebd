// The bounty lists: open bounties on home, open bounties of one topic, or
// every bounty of one author. Each source has its own filter and cache key;
// all read from the subscribe relays and page alike.
import type { Filter } from "nostr-tools";
import { cacheKeys, useEventQuery, type CacheKey } from "@/shared/cache";
import { BOUNTY_KIND, type BountyEvent } from "@/shared/model";
import { useRelaySettings } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";

export type BountyListSource = "home" | { topic: string } | { author: string };

const FIRST_PAGE = 10;
const OLDER_PAGE = 5;

function listQuery(source: BountyListSource): { filter: Filter; key: CacheKey } {
  if (source === "home") {
    return { filter: { kinds: [BOUNTY_KIND], "#s": ["open"], limit: FIRST_PAGE }, key: cacheKeys.openBounties() };
  }
  if ("topic" in source) {
    return {
      filter: { kinds: [BOUNTY_KIND], "#t": [source.topic], "#s": ["open"], limit: FIRST_PAGE },
      key: cacheKeys.topicBounties(source.topic),
    };
  }
  return {
    filter: { kinds: [BOUNTY_KIND], authors: [source.author], limit: FIRST_PAGE },
    key: cacheKeys.authorBounties(source.author),
  };
}

function noMoreBounties() {
  toast("No bounties found", {
    description: "There are no more bounties to display at this time.",
    action: { label: "Dismiss", onClick: () => {} },
  });
}

export interface BountyList {
  bounties: BountyEvent[];
  /** A first load or a page of older bounties is under way. */
  busy: boolean;
  /** The first query found nothing. */
  noEvents: boolean;
  loadMore: () => void;
}

export function useBountyList(source: BountyListSource): BountyList {
  const subRelays = useRelaySettings((s) => s.subRelays);
  // Built anew on every draw; the query starts again only when it changes.
  const { filter, key } = listQuery(source);
  const { events, loading, status, noEvents, loadOlderEvents } = useEventQuery({
    filter,
    eventKey: key,
    relays: subRelays,
    onEventsNotFound: noMoreBounties,
  });
  return {
    bounties: events,
    busy: loading || status === "fetching",
    noEvents,
    loadMore: () => void loadOlderEvents(key, OLDER_PAGE),
  };
}
