// What must hold before anything is paid: the bounty can be completed once
// the reward is paid. A payment to a bounty that can never be completed
// would leave it open, asking to be paid again.
import type { BountyEvent } from "@/shared/model";
import { useSession } from "@/shared/stores";
import { missingTags } from "./complete-bounty";

const NOTHING_PAID = "Nothing was paid.";

/** Why paying the bounty's reward now could not end in its completion; undefined when it can. */
export async function completionProblem(bounty: BountyEvent): Promise<string | undefined> {
  if (useSession.getState().pubkey !== bounty.pubkey) {
    return `You are signed in with another key than the one that posted this bounty. ${NOTHING_PAID}`;
  }
  const missing = missingTags(bounty);
  if (missing.length > 0) {
    return `This bounty lacks ${missing.map((name) => `"${name}"`).join(", ")}, so it could not be completed after paying. ${NOTHING_PAID}`;
  }
  let signerKey: string | undefined;
  try {
    signerKey = await window.nostr?.getPublicKey();
  } catch (error) {
    return `The signer did not answer: ${String(error instanceof Error ? error.message : error)}. ${NOTHING_PAID}`;
  }
  if (signerKey !== bounty.pubkey) {
    return `Your signer holds another key than the one that posted this bounty: sign in again with that key. ${NOTHING_PAID}`;
  }
  return undefined;
}
