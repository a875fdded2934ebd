// The create form asks the shell's "sign_event" command itself, with the
// record's JSON text, and takes back the signed event's JSON text.
import type { NostrEvent } from "nostr-tools";
import { verifyEvent } from "nostr-tools/pure";
import { invokeCommand } from "@/shared/bridge";
import type { UnsignedBountyRecord } from "./bounty-record";

/** The signed bounty, or undefined when the signer refused, failed or answered with another event. */
export async function signBounty(record: UnsignedBountyRecord): Promise<NostrEvent | undefined> {
  try {
    const signed: unknown = JSON.parse(await invokeCommand<string>("sign_event", { event: JSON.stringify(record) }));
    // Only the event we asked for, validly signed, may be published in the poster's name.
    if (!isEvent(signed) || signed.id !== record.id || !verifyEvent(signed)) {
      throw new Error("the signer answered with another event or without a valid signature");
    }
    console.log("signed event", signed);
    return signed;
  } catch (error) {
    console.error("bounty not signed", error);
    return undefined;
  }
}

function isEvent(value: unknown): value is NostrEvent {
  return typeof value === "object" && value !== null && typeof (value as NostrEvent).id === "string";
}
