// Posting a bounty from the form: sign it through the shell, publish it to
// the publish relays, then show home, whose list is asked for again.
import { useRef } from "react";
import { useNavigate } from "react-router";
import { cacheKeys, PublishError, useEventPublisher } from "@/shared/cache";
import { SigningFailure, signingFailureNotice } from "@/shared/bridge";
import { showFailureNotice, showPublishFailure } from "@/shared/components";
import { usePubRelays, useSession } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import { clearDraft, draftKeys } from "../bounty-draft";
import type { BountyFormValues } from "../bounty-form-schema";
import { unsignedBounty } from "../bounty-record";
import { signBounty } from "../sign-bounty";
import { useAnnounceBounty } from "./use-announce-bounty";

export function usePostBounty() {
  const pubkey = useSession((s) => s.pubkey);
  const { publish, invalidateKeys, status } = useEventPublisher(usePubRelays());
  const announce = useAnnounceBounty();
  const navigate = useNavigate();
  // One press, one event: presses while the signer is asked are ignored.
  const inFlight = useRef(false);

  async function postBounty(values: BountyFormValues) {
    if (inFlight.current) return;
    inFlight.current = true;
    try {
      await post(values);
    } finally {
      inFlight.current = false;
    }
  }

  async function post(values: BountyFormValues) {
    if (!pubkey) {
      toast.error("No pubkey", { description: "You don't have a pubkey. Please log in or create an account." });
      return;
    }
    const bounty = await signBounty(unsignedBounty(values, pubkey));
    if (bounty instanceof SigningFailure) {
      showFailureNotice(signingFailureNotice(bounty));
      return;
    }
    try {
      await publish(bounty, () => {
        // Lists that may hold the poster's bounties are asked for again.
        invalidateKeys([
          cacheKeys.openBounties(),
          cacheKeys.topicBounties(values.tag),
          cacheKeys.authorBounties(pubkey),
        ]);
        clearDraft(draftKeys.create());
        navigate("/");
      });
    } catch (error) {
      if (!(error instanceof PublishError)) throw error;
      showPublishFailure(error);
      return;
    }
    if (values.shouldNotify) await announce(bounty);
  }

  return { postBounty, submitting: status === "pending" };
}
