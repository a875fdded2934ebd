// Withdrawing a bounty: a deletion request for its address and id, signed by
// its author and sent to the publish relays. Relays may keep copies; our own
// lists drop the bounty at once.
import { applyToCachedLists, useEventPublisher } from "@/shared/cache";
import { signAndPublish } from "@/shared/components";
import { deletionRequest, type BountyEvent } from "@/shared/model";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";

export function useWithdrawBounty(bounty: BountyEvent) {
  const { publish, status } = useEventPublisher(usePubRelays());

  async function withdraw(): Promise<void> {
    // Signed with another key the request would name someone else's bounty: no relay or reader honours it.
    const signed = await signAndPublish(deletionRequest(bounty), bounty.pubkey, publish);
    if (!signed) return;
    applyToCachedLists(signed);
    toast.success("Bounty withdrawn");
  }

  return { withdraw, withdrawing: status === "pending" };
}
