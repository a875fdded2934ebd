// Withdrawing the viewer's own application: a deletion request (NIP-09)
// naming it, after which it leaves every cached list. Relays may keep
// copies; readers that honour the request no longer list it.
import { useRef, useState } from "react";
import { useEventPublisher } from "@/shared/cache";
import { signAndPublish } from "@/shared/components";
import { deletionRequest, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { usePubRelays } from "@/shared/stores";
import { dropApplication } from "./application-lists";

export function useWithdrawApplication(bounty: BountyEvent, application: ApplicationEvent) {
  const { publish, status } = useEventPublisher(usePubRelays());
  const [signing, setSigning] = useState(false);
  // One press, one request.
  const inFlight = useRef(false);

  /** True once a relay accepted the deletion request. */
  async function withdraw(): Promise<boolean> {
    if (inFlight.current) return false;
    inFlight.current = true;
    setSigning(true);
    try {
      const published = await signAndPublish(
        deletionRequest(application),
        application.pubkey,
        (signed) => publish(signed, (deletion) => dropApplication(bounty, application, deletion)),
        () => setSigning(false),
      );
      return published !== undefined;
    } finally {
      inFlight.current = false;
      setSigning(false);
    }
  }

  return { withdraw, busy: signing || status === "pending" };
}
