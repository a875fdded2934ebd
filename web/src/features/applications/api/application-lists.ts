// Every cached list an application of the viewer appears in, kept in step
// with what the viewer did in this window, before any query repeats it: the
// bounty's list, the viewer's own application, the viewer's applications
// tab and the count on the bounty's card.
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, putFirst, removeFromLists, RELATED_PREFIX, useEventCache, type CacheKey } from "@/shared/cache";
import { bountyAddress, type ApplicationEvent, type BountyEvent } from "@/shared/model";

function keysOf(bounty: BountyEvent, applicant: string) {
  const address = bountyAddress(bounty);
  return {
    // Filled at once: the bounty page reads them now.
    shown: [cacheKeys.applications(address), cacheKeys.ownApplication(address)],
    // Filled only once their own query has: a list made here would stand
    // for the whole answer and keep that query from being asked.
    whenListed: [cacheKeys.userApplications(applicant), cacheKeys.related(RELATED_PREFIX.hunters, address)],
  };
}

function putFirstWhenListed(key: CacheKey, event: NostrEvent): void {
  if (useEventCache.getState().eventMap[key] !== undefined) putFirst(key, event);
}

/** The new version takes the place of the one it replaces. */
export function showApplication(
  bounty: BountyEvent,
  application: ApplicationEvent,
  replaced: ApplicationEvent | undefined,
): void {
  const { shown, whenListed } = keysOf(bounty, application.pubkey);
  if (replaced) removeFromLists([...shown, ...whenListed], replaced.id);
  for (const key of shown) putFirst(key, application);
  for (const key of whenListed) putFirstWhenListed(key, application);
}

/** A withdrawn application leaves every list; its deletion request is kept with the bounty's. */
export function dropApplication(bounty: BountyEvent, application: ApplicationEvent, deletion: NostrEvent): void {
  const { shown, whenListed } = keysOf(bounty, application.pubkey);
  removeFromLists([...shown, ...whenListed], application.id);
  putFirst(cacheKeys.withdrawnApplications(bountyAddress(bounty)), deletion);
}
