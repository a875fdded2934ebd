// The unsigned kind-30051 event of a hunter's interest or solution.
import type { NostrEvent } from "nostr-tools";
import { makeIdentifier, type UnsignedNostrEvent } from "@/shared/events";
import { APPLICATION_KIND, bountyAddress, type ApplicationStatus, type BountyEvent } from "@/shared/model";

export interface ApplicationDraft {
  status: ApplicationStatus;
  /** Empty for interest; the solution message exactly as typed. */
  content: string;
}

// The bounty as the hunter saw it, with exactly its NIP-01 members.
function bountyCopy({ id, pubkey, created_at, kind, tags, content, sig }: NostrEvent): string {
  return JSON.stringify({ id, pubkey, created_at, kind, tags, content, sig });
}

/**
 * One applicant has one application per bounty version: its "d" comes from
 * the bounty's id and the applicant's key, so a solution replaces the
 * interest, and an update the solution.
 */
export function unsignedApplication(
  bounty: BountyEvent,
  applicant: string,
  relay: string,
  { status, content }: ApplicationDraft,
  createdAt: number,
): UnsignedNostrEvent {
  return {
    pubkey: applicant,
    created_at: createdAt,
    kind: APPLICATION_KIND,
    tags: [
      ["a", bountyAddress(bounty), relay],
      ["p", bounty.pubkey],
      ["bounty", bountyCopy(bounty)],
      ["s", status],
      ["d", makeIdentifier(bounty.id, applicant)],
    ],
    content,
  };
}
