// What must hold before anything is paid: the bounty can be completed once
// the reward is paid. A payment to a bounty that can never be completed
// would leave it open, asking to be paid again.
import { DIFFERENT_KEY_TEXT, type FailureNotice } from "@/shared/bridge";
import type { BountyEvent } from "@/shared/model";
import { useSession } from "@/shared/stores";
import { missingTags } from "./complete-bounty";

const NOTHING_PAID = "Nothing was paid.";

const zapFailed = (description: string, more: Partial<FailureNotice> = {}): FailureNotice => ({
  title: "Zap failed",
  description,
  ...more,
});

/** Why paying the bounty's reward now could not end in its completion; undefined when it can. */
export async function completionProblem(bounty: BountyEvent): Promise<FailureNotice | undefined> {
  if (useSession.getState().pubkey !== bounty.pubkey) {
    return zapFailed(`You are signed in with another key than the one that posted this bounty. ${NOTHING_PAID}`);
  }
  const missing = missingTags(bounty);
  if (missing.length > 0) {
    return zapFailed(
      `This bounty lacks ${missing.map((name) => `"${name}"`).join(", ")}, so it could not be completed after paying. ${NOTHING_PAID}`,
    );
  }
  let signerKey: string | undefined;
  try {
    signerKey = await window.nostr?.getPublicKey();
  } catch (error) {
    return zapFailed(`The signer did not answer. ${NOTHING_PAID}`, {
      details: String(error instanceof Error ? error.message : error),
    });
  }
  // The signed-in key posted the bounty, so the signer holds another than the signed-in one.
  if (signerKey !== bounty.pubkey) return zapFailed(`${DIFFERENT_KEY_TEXT}. ${NOTHING_PAID}`, { signInAgain: true });
  return undefined;
}
