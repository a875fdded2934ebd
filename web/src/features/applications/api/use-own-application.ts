// The signed-in user's own application for a bounty, under "applied-" and
// the bounty's address; it stays cached, so the right button shows again on
// the next visit without a new query.
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, useEventQuery } from "@/shared/cache";
import { APPLICATION_KIND, bountyAddress, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

export function useOwnApplication(bounty: BountyEvent, viewer: string): ApplicationEvent | undefined {
  const address = bountyAddress(bounty);
  // The key names no user: after a change of account it may hold another's
  // application, which is no reason to skip asking for the viewer's.
  const byViewer = (event: NostrEvent) => event.pubkey === viewer;
  const { events } = useEventQuery({
    filter: { kinds: [APPLICATION_KIND], authors: [viewer], "#a": [address], limit: 1 },
    eventKey: cacheKeys.ownApplication(address),
    relays: useSubRelays(),
    cacheHolds: (cached) => cached.some(byViewer),
  });
  return events.find(byViewer);
}
