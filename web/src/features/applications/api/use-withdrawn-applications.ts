// The deletion requests that the listed applications' authors made for them.
// Asked on the bounty page only, once the applications are in: one request
// naming the listed ids ("#e") by their authors, so the home screen pays
// nothing for it and a hunter who applies again after withdrawing (a new id)
// is listed again.
import type { NostrEvent } from "nostr-tools";
import { cacheKeys, useEventQuery } from "@/shared/cache";
import { DELETION_KIND } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

// Whatever is cached, the listed ids may have changed since it was asked.
const askAlways = () => false;
const NO_RELAYS: readonly string[] = [];

export function useWithdrawnApplications(address: string, applications: readonly NostrEvent[]): NostrEvent[] {
  const ids = applications.map((application) => application.id).sort();
  const authors = [...new Set(applications.map((application) => application.pubkey))].sort();
  const subRelays = useSubRelays();
  const { events } = useEventQuery({
    filter: { kinds: [DELETION_KIND], authors, "#e": ids },
    eventKey: cacheKeys.withdrawnApplications(address),
    // Without applications there is nothing to ask about.
    relays: ids.length > 0 ? subRelays : NO_RELAYS,
    cacheHolds: askAlways,
  });
  return events;
}
