// Publishing the viewer's interest or solution for a bounty. An accepted
// event replaces the viewer's previous application in every cached list at
// once, before any query repeats it.
import { useRef, useState } from "react";
import { cacheKeys, useEventCache, useEventPublisher } from "@/shared/cache";
import { signAndPublish } from "@/shared/components";
import { getTagValue, replacementCreatedAt } from "@/shared/events";
import { bountyAddress, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { usePubRelays } from "@/shared/stores";
import { unsignedApplication, type ApplicationDraft } from "../application-record";
import { showApplication } from "./application-lists";

export function useApply(bounty: BountyEvent, viewer: string, previous: ApplicationEvent | undefined) {
  const pubRelays = usePubRelays();
  const { publish, status } = useEventPublisher(pubRelays);
  const [signing, setSigning] = useState(false);
  // The viewer's latest withdrawal of an application here: a new one must be
  // later, or the withdrawal, which names the address, would cover it too.
  const withdrawn = useEventCache((s) =>
    s.eventMap[cacheKeys.withdrawnApplications(bountyAddress(bounty))]?.find((deletion) => deletion.pubkey === viewer),
  );
  // One press, one event: presses while the signer is asked are ignored.
  const inFlight = useRef(false);

  /** True once a relay accepted the application. */
  async function apply(draft: ApplicationDraft): Promise<boolean> {
    if (inFlight.current || getTagValue("d", bounty) === undefined || pubRelays.length === 0) return false;
    inFlight.current = true;
    setSigning(true);
    try {
      // Later than the version it replaces, so no relay keeps the old one instead.
      const createdAt = Math.max(replacementCreatedAt(previous), replacementCreatedAt(withdrawn));
      const record = unsignedApplication(bounty, viewer, pubRelays[0], draft, createdAt);
      const published = await signAndPublish(
        record,
        viewer,
        (signed) => publish(signed, (event) => showApplication(bounty, event, previous)),
        () => setSigning(false),
      );
      return published !== undefined;
    } finally {
      inFlight.current = false;
      setSigning(false);
    }
  }

  return { apply, busy: signing || status === "pending" };
}
