// Publishes the note announcing a bounty that a relay has accepted. Its
// failures are told on their own and never undo the bounty.
import { useCallback } from "react";
import { PublishError, useEventPublisher } from "@/shared/cache";
import { signNostrEvent } from "@/shared/events";
import type { BountyEvent } from "@/shared/model";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import { announcementNote } from "../announcement-note";

export function useAnnounceBounty() {
  const pubRelays = usePubRelays();
  const { publish } = useEventPublisher(pubRelays);

  return useCallback(
    async (bounty: BountyEvent) => {
      const note = await signNostrEvent(announcementNote(bounty, pubRelays));
      if (!note) {
        toast.error("Note not signed", {
          description: "Your bounty is posted, but the note announcing it was not signed.",
        });
        return;
      }
      try {
        await publish(note);
      } catch (error) {
        if (!(error instanceof PublishError)) throw error;
        toast.error("Note not published", {
          description: "Your bounty is posted, but no relay accepted the note announcing it.",
        });
      }
    },
    [publish, pubRelays],
  );
}
