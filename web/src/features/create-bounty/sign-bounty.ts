// The bounty is signed in the name of the poster who filled in the form.
import type { NostrEvent } from "nostr-tools";
import type { SigningFailure } from "@/shared/bridge";
import { signEventAs } from "@/shared/events";
import type { UnsignedBountyRecord } from "./bounty-record";

/** The signed bounty, or why the signer gave none. */
export function signBounty(record: UnsignedBountyRecord): Promise<NostrEvent | SigningFailure> {
  return signEventAs({ ...record }, record.pubkey);
}
