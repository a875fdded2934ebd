// Saving an edited bounty: sign its replacement through the shell, publish it
// to the publish relays, show it in every cached list, then open its page.
import { useRef } from "react";
import { useNavigate } from "react-router";
import { SigningFailure, signingFailureNotice } from "@/shared/bridge";
import { applyToCachedLists, PublishError, useEventPublisher } from "@/shared/cache";
import { showFailureNotice, showPublishFailure } from "@/shared/components";
import { bountyAddress, bountyPath, type BountyEvent } from "@/shared/model";
import { usePubRelays, useSubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import { clearDraft, draftKeys } from "../bounty-draft";
import type { BountyFormValues } from "../bounty-form-schema";
import { editedBounty } from "../edited-bounty";
import { signBounty } from "../sign-bounty";

/** keepReward: the reward is locked, so the bounty's own reward tag stays. */
export function useSaveBounty(bounty: BountyEvent, { keepReward }: { keepReward: boolean }) {
  const { publish, status } = useEventPublisher(usePubRelays());
  const subRelays = useSubRelays();
  const navigate = useNavigate();
  // One press, one replacement.
  const inFlight = useRef(false);

  async function save(values: BountyFormValues) {
    // Signed only with the bounty's own key: the record names its author.
    const signed = await signBounty(editedBounty(bounty, values, { keepReward }));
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
    clearDraft(draftKeys.edit(bountyAddress(bounty)));
    toast.success("Bounty updated");
    void navigate(bountyPath(signed, subRelays));
  }

  async function saveBounty(values: BountyFormValues) {
    if (inFlight.current) return;
    inFlight.current = true;
    try {
      await save(values);
    } finally {
      inFlight.current = false;
    }
  }

  return { saveBounty, saving: status === "pending" };
}
