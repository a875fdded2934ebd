// Publishing the viewer's interest or solution for a bounty. An accepted
// event replaces the viewer's previous application in the bounty's list and
// in the viewer's own, at once, before any query repeats it.
import { useRef, useState } from "react";
import { cacheKeys, PublishError, useEventPublisher } from "@/shared/cache";
import { showPublishFailure } from "@/shared/components";
import { getTagValue, replacementCreatedAt, signNostrEvent } from "@/shared/events";
import { bountyAddress, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { usePubRelays } from "@/shared/stores";
import { unsignedApplication, type ApplicationDraft } from "../application-record";

export function useApply(bounty: BountyEvent, viewer: string, previous: ApplicationEvent | undefined) {
  const pubRelays = usePubRelays();
  const { publish, addEvent, removeEvent, status } = useEventPublisher(pubRelays);
  const [signing, setSigning] = useState(false);
  // One press, one event: presses while the signer is asked are ignored.
  const inFlight = useRef(false);

  /** True once a relay accepted the application. */
  async function apply(draft: ApplicationDraft): Promise<boolean> {
    if (inFlight.current || getTagValue("d", bounty) === undefined || pubRelays.length === 0) return false;
    inFlight.current = true;
    setSigning(true);
    try {
      // Later than the version it replaces, so no relay keeps the old one instead.
      const createdAt = replacementCreatedAt(previous);
      const record = unsignedApplication(bounty, viewer, pubRelays[0], draft, createdAt);
      const signed = await signNostrEvent(record);
      setSigning(false);
      if (!signed) return false;
      const address = bountyAddress(bounty);
      const keys = [cacheKeys.applications(address), cacheKeys.ownApplication(address)];
      await publish(signed, (event) => {
        if (previous) removeEvent(keys, previous.id);
        for (const key of keys) addEvent(key, event);
      });
      return true;
    } catch (error) {
      if (!(error instanceof PublishError)) throw error;
      showPublishFailure(error);
      return false;
    } finally {
      inFlight.current = false;
      setSigning(false);
    }
  }

  return { apply, busy: signing || status === "pending" };
}
