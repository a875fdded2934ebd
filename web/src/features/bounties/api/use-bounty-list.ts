// The bounty lists: open bounties on home, open bounties of one topic, or
// every bounty of one author. Each source has its own filter and cache key;
// all read from the subscribe relays and page alike.
import type { Filter } from "nostr-tools";
import { cacheKeys, usePagedList, type CacheKey, type PagedList } from "@/shared/cache";
import { showNothingOlder } from "@/shared/components";
import { BOUNTY_KIND, DELETION_KIND } from "@/shared/model";
import { useAuthorPrefetch } from "@/shared/profiles";
import { useSubRelays } from "@/shared/stores";

export type BountyListSource = "home" | { topic: string } | { author: string };

const FIRST_PAGE = 10;
const OLDER_PAGE = 5;
// The newest withdrawals of bounties, asked in the list's own REQ: a
// bounty's author withdraws it rarely, and soon after posting, so the newest
// few cover the bounties a list shows without a query of their own.
const DELETIONS = 50;
const bountyDeletions: Filter = { kinds: [DELETION_KIND], "#k": [String(BOUNTY_KIND)], limit: DELETIONS };

function listQuery(source: BountyListSource): { filter: Filter; key: CacheKey; deletions: Filter } {
  if (source === "home") {
    return {
      filter: { kinds: [BOUNTY_KIND], "#s": ["open"], limit: FIRST_PAGE },
      key: cacheKeys.openBounties(),
      deletions: bountyDeletions,
    };
  }
  if ("topic" in source) {
    return {
      filter: { kinds: [BOUNTY_KIND], "#t": [source.topic], "#s": ["open"], limit: FIRST_PAGE },
      key: cacheKeys.topicBounties(source.topic),
      deletions: bountyDeletions,
    };
  }
  return {
    filter: { kinds: [BOUNTY_KIND], authors: [source.author], limit: FIRST_PAGE },
    key: cacheKeys.authorBounties(source.author),
    deletions: { ...bountyDeletions, authors: [source.author] },
  };
}

const noMoreBounties = () =>
  showNothingOlder("No bounties found", "There are no more bounties to display at this time.");

/** withAuthors: the rows show their authors, whose profiles are then asked
 * for as the bounties arrive rather than once the whole list is in. The
 * open lists (home, topic) watch for bounties posted while they are shown. */
export function useBountyList(source: BountyListSource, { withAuthors }: { withAuthors: boolean }): PagedList {
  const prefetchAuthor = useAuthorPrefetch();
  // Built anew on every draw; the query starts again only when it changes.
  const { filter, key, deletions } = listQuery(source);
  return usePagedList({
    filter,
    eventKey: key,
    relays: useSubRelays(),
    olderPage: OLDER_PAGE,
    onNothingOlder: noMoreBounties,
    onEvent: withAuthors ? prefetchAuthor : undefined,
    deletions,
    live: typeof source !== "object" || "topic" in source,
  });
}
