// Whether a profile's Lightning address (or LNURL) can take a reward, asked
// of its service the way a payment asks: the same target rules, the same
// request, the same reading of the pay-request description.
import type { ProfileContent } from "@/shared/profiles";
import { getJson } from "./lnurl-fetch";
import { errorReason, payRequestTarget, readPayLimits, readZapEndpoint } from "./lnurl-pay";

export type ReceivingCheck =
  | {
      usable: true;
      /** The address as the user is shown it. */
      label: string;
      /** The smallest and largest payment in whole satoshis, when the service says. */
      minSats?: number;
      maxSats?: number;
    }
  /** `label`: the address that failed, when it led anywhere. */
  | { usable: false; reason: string; label?: string };

export const NO_ADDRESS = "There is no Lightning address in the profile.";
export const NOT_AN_ADDRESS = "This is not a Lightning address (name@domain) that can be reached over HTTPS.";
export const NO_ANSWER = "The Lightning service did not answer, or its answer could not be read.";
export const NO_ZAPS = "The Lightning service does not accept Nostr zaps, which rewards are paid with.";

const hasAddress = (profile: ProfileContent) => Boolean(profile.lud16?.trim() || profile.lud06?.trim());

export async function checkReceiving(profile: ProfileContent): Promise<ReceivingCheck> {
  const target = payRequestTarget(profile);
  if (!target) return { usable: false, reason: hasAddress(profile) ? NOT_AN_ADDRESS : NO_ADDRESS };
  let answer: unknown;
  try {
    answer = await getJson(target.url);
  } catch {
    return { usable: false, reason: NO_ANSWER, label: target.label };
  }
  const reason = errorReason(answer);
  if (reason !== undefined) return { usable: false, reason, label: target.label };
  if (!readZapEndpoint(answer)) return { usable: false, reason: NO_ZAPS, label: target.label };
  const limits = readPayLimits(answer);
  if (!limits) return { usable: true, label: target.label };
  // A service counts in millisatoshis; only whole satoshis within its range can be paid.
  return {
    usable: true,
    label: target.label,
    minSats: Math.ceil(limits.minSendable / 1000),
    maxSats: Math.floor(limits.maxSendable / 1000),
  };
}
