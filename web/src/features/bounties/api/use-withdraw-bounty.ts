// Withdrawing a bounty: a deletion request for its address and id, signed by
// its author and sent to the publish relays. Relays may keep copies; our own
// lists drop the bounty at once.
import { applyToCachedLists, PublishError, useEventPublisher } from "@/shared/cache";
import { showPublishFailure } from "@/shared/components";
import { signNostrEvent } from "@/shared/events";
import { deletionRequest, type BountyEvent } from "@/shared/model";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";

export function useWithdrawBounty(bounty: BountyEvent) {
  const { publish, status } = useEventPublisher(usePubRelays());

  async function withdraw(): Promise<void> {
    const signed = await signNostrEvent(deletionRequest(bounty));
    // Signed with another key the request would name someone else's bounty: no relay or reader honours it.
    if (!signed || signed.pubkey !== bounty.pubkey) {
      toast.error("Bounty not withdrawn", { description: "The deletion request was not signed with the bounty's key." });
      return;
    }
    try {
      await publish(signed);
    } catch (error) {
      if (!(error instanceof PublishError)) throw error;
      showPublishFailure(error);
      return;
    }
    applyToCachedLists(signed);
    toast.success("Bounty withdrawn");
  }

  return { withdraw, withdrawing: status === "pending" };
}
