// The signed-in user's own application for a bounty, under "applied-" and
// the bounty's address; it stays cached, so the right button shows again on
// the next visit without a new query. Until the lookup has ended the answer
// is "checking", and a lookup no relay answered is "unknown": neither may
// read as "not applied", or a press would replace a solution with nothing.
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, useEventCache, useEventQuery } from "@/shared/cache";
import { APPLICATION_KIND, bountyAddress, isDeletedBy, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

export type OwnApplicationLookup =
  { state: "checking" } | { state: "unknown" } | { state: "known"; application: ApplicationEvent | undefined };

const NONE: readonly NostrEvent[] = [];

export function useOwnApplication(bounty: BountyEvent, viewer: string): OwnApplicationLookup {
  const address = bountyAddress(bounty);
  // The key names no user: after a change of account it may hold another's
  // application, which is no reason to skip asking for the viewer's.
  const byViewer = (event: NostrEvent) => event.pubkey === viewer;
  const { events, loading, status, unreachable } = useEventQuery({
    filter: { kinds: [APPLICATION_KIND], authors: [viewer], "#a": [address], limit: 1 },
    eventKey: cacheKeys.ownApplication(address),
    relays: useSubRelays(),
    cacheHolds: (cached) => cached.some(byViewer),
  });
  // A relay may still hand out an application its author withdrew.
  const withdrawals = useEventCache((s) => s.eventMap[cacheKeys.withdrawnApplications(address)]) ?? NONE;
  const application = events.find(
    (event) => byViewer(event) && !withdrawals.some((deletion) => isDeletedBy(event, deletion)),
  );
  // A slower relay may still hold a newer version than the first one to
  // answer, so nothing is known until every relay has. An application
  // cached before (one the viewer just published, say) makes no query.
  if (loading || status === "fetching") return { state: "checking" };
  if (application) return { state: "known", application };
  if (unreachable) return { state: "unknown" };
  return { state: "known", application: undefined };
}
