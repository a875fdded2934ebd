// The short note (kind 1) that tells the poster's followers about a new bounty.
import { createNaddr, getTagValue, nowInSeconds, type UnsignedNostrEvent } from "@/shared/events";
import { bountyAddress, bountyReward, bountyTitle, TEXT_NOTE_KIND, type BountyEvent } from "@/shared/model";

/** Names the bounty by title, reward and a nostr: link; tagged with its address and topic. */
export function announcementNote(
  bounty: BountyEvent,
  relays: readonly string[],
  nowMs: number = Date.now(),
): UnsignedNostrEvent {
  // Hints name the relays the bounty went to; without them when they do not fit.
  const naddr = createNaddr(bounty, relays) ?? createNaddr(bounty);
  const topic = getTagValue("t", bounty);
  const lines = [`New bounty: ${bountyTitle(bounty)}`, `Reward: ${bountyReward(bounty)} sats`];
  if (naddr) lines.push("", `nostr:${naddr}`);
  return {
    kind: TEXT_NOTE_KIND,
    tags: [["a", bountyAddress(bounty)], ...(topic === undefined ? [] : [["t", topic]])],
    content: lines.join("\n"),
    created_at: nowInSeconds(nowMs),
  };
}
