// Republishing a paid bounty as complete, naming the accepted application.
// It runs outside any screen: a completion started on the bounty page still
// ends, with its toasts, after the page was left.
import { applyToCachedLists, publishEvent } from "@/shared/cache";
import { signAndPublish } from "@/shared/components";
import { getTagValue, getTagValues, replacementCreatedAt, type UnsignedNostrEvent } from "@/shared/events";
import { BOUNTY_KIND, bountyAddress, type ApplicationEvent, type BountyEvent, type BountyStatus } from "@/shared/model";
import { useRelaySettings, useSession } from "@/shared/stores";
import { beginCompletion, endCompletion } from "./payment-activity";

const COMPLETE: BountyStatus = "complete";
const REQUIRED_TAGS = ["d", "title", "reward", "c"] as const;

/** The tags a completed bounty carries over that the bounty lacks. */
export function missingTags(bounty: BountyEvent): string[] {
  return REQUIRED_TAGS.filter((name) => getTagValue(name, bounty) === undefined);
}

/**
 * The bounty as complete: its d, title, reward and c unchanged, the
 * applicant in "p", the application in "e" (with the first subscribe relay
 * when there is one), then every topic; the content unchanged. Undefined
 * when the bounty lacks d, title, reward or c. Its created_at is later than
 * the bounty's, so no relay keeps the open version instead.
 */
export function completedBounty(
  bounty: BountyEvent,
  application: ApplicationEvent,
  subRelays: readonly string[],
  nowMs: number = Date.now(),
): UnsignedNostrEvent | undefined {
  const [d, title, reward, c] = REQUIRED_TAGS.map((name) => getTagValue(name, bounty));
  if (d === undefined || title === undefined || reward === undefined || c === undefined) return undefined;
  const e = subRelays.length > 0 ? ["e", application.id, subRelays[0]] : ["e", application.id];
  return {
    kind: BOUNTY_KIND,
    tags: [
      ["d", d],
      ["title", title],
      ["s", COMPLETE],
      ["reward", reward],
      ["c", c],
      ["p", application.pubkey],
      e,
      ...getTagValues("t", bounty).map((topic) => ["t", topic]),
    ],
    content: bounty.content,
    created_at: replacementCreatedAt(bounty, nowMs),
  };
}

async function publishCompletion(bounty: BountyEvent, application: ApplicationEvent): Promise<void> {
  const { subRelays, pubRelays } = useRelaySettings.getState();
  const record = completedBounty(bounty, application, subRelays);
  if (!record) return;
  // Signed with another key it would be a new bounty of someone else, not this one completed.
  const signed = await signAndPublish(record, bounty.pubkey, (event) => publishEvent(pubRelays, event));
  if (!signed) return;
  // The bounty page, the author's list and the open lists all follow at once.
  applyToCachedLists(signed);
}

/** Completes the bounty with the application, once at a time per bounty. */
export async function completeBounty(bounty: BountyEvent, application: ApplicationEvent): Promise<void> {
  const address = bountyAddress(bounty);
  if (!useSession.getState().pubkey || !beginCompletion(address)) return;
  try {
    await publishCompletion(bounty, application);
  } finally {
    endCompletion(address);
  }
}
