// Withdrawing a bounty: a deletion request for its address and id, signed by
// its author and sent to the publish relays. Relays may keep copies; our own
// lists drop the bounty at once.
import { SigningFailure, signingFailureNotice } from "@/shared/bridge";
import { applyToCachedLists, PublishError, useEventPublisher } from "@/shared/cache";
import { showFailureNotice, showPublishFailure } from "@/shared/components";
import { signEventAs } from "@/shared/events";
import { deletionRequest, type BountyEvent } from "@/shared/model";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";

export function useWithdrawBounty(bounty: BountyEvent) {
  const { publish, status } = useEventPublisher(usePubRelays());

  async function withdraw(): Promise<void> {
    // Signed with another key the request would name someone else's bounty: no relay or reader honours it.
    const signed = await signEventAs(deletionRequest(bounty), bounty.pubkey);
    if (signed instanceof SigningFailure) {
      showFailureNotice(signingFailureNotice(signed));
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
