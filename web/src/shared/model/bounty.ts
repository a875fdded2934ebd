// The board's two event kinds and the tolerant readers every screen uses.
// Events come from anyone's relays, so a missing or odd tag never throws.
import type { NostrEvent } from "nostr-tools";
import { addressTagValue, createNaddr, getTagValue } from "@/shared/events";
import { BOUNTY_KIND } from "./kinds";

export type BountyStatus = "open" | "complete";
export type ApplicationStatus = "applied" | "submitted";

/** A kind-30050 event: the poster's offer. */
export type BountyEvent = NostrEvent;
/** A kind-30051 event: a hunter's interest or solution. */
export type ApplicationEvent = NostrEvent;

/** The currency every bounty names; its reward is read as satoshis. */
export const BOUNTY_CURRENCY = "BTC";

const BOUNTY_STATUSES: readonly string[] = ["open", "complete"] satisfies BountyStatus[];
const APPLICATION_STATUSES: readonly string[] = ["applied", "submitted"] satisfies ApplicationStatus[];

export function bountyTitle(bounty: BountyEvent): string {
  return getTagValue("title", bounty) ?? "";
}

/** Reward in satoshis; anything but a plain decimal integer reads as 0. */
export function bountyReward(bounty: BountyEvent): number {
  const text = getTagValue("reward", bounty);
  if (text === undefined || !/^\d{1,15}$/.test(text)) return 0;
  return Number(text);
}

export function bountyStatus(bounty: BountyEvent): BountyStatus | undefined {
  const value = getTagValue("s", bounty);
  return value !== undefined && BOUNTY_STATUSES.includes(value) ? (value as BountyStatus) : undefined;
}

export function applicationStatus(application: ApplicationEvent): ApplicationStatus | undefined {
  const value = getTagValue("s", application);
  return value !== undefined && APPLICATION_STATUSES.includes(value) ? (value as ApplicationStatus) : undefined;
}

/** "30050:<author hex>:<d>", with an empty d when the bounty has none. */
export function bountyAddress(bounty: BountyEvent): string {
  return addressTagValue(BOUNTY_KIND, bounty.pubkey, getTagValue("d", bounty) ?? "");
}

// A bounty without an address still gets a link; its page then reports the bad address.
const UNADDRESSABLE = "unaddressable";

/** The in-app path of the bounty page: its naddr with the viewer's relays as hints. */
export function bountyPath(bounty: BountyEvent, relays: readonly string[]): string {
  return "/b/" + (createNaddr(bounty, relays) ?? UNADDRESSABLE);
}
