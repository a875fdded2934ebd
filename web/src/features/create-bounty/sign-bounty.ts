// The create form asks the shell's "sign_event" command itself, with the
// record's JSON text, and takes back the signed event's JSON text; only the
// event asked for, signed in the poster's name, may be published.
import type { NostrEvent } from "nostr-tools";
import { invokeCommand, readSigningRejection, SigningFailure } from "@/shared/bridge";
import { acceptSignature } from "@/shared/events";
import type { UnsignedBountyRecord } from "./bounty-record";

/** The signed bounty, or why the signer gave none. */
export async function signBounty(record: UnsignedBountyRecord): Promise<NostrEvent | SigningFailure> {
  let text: string;
  try {
    text = await invokeCommand<string>("sign_event", { event: JSON.stringify(record) });
  } catch (rejection) {
    return readSigningRejection(rejection);
  }
  let answer: unknown;
  try {
    answer = JSON.parse(text);
  } catch {
    return new SigningFailure("failed", "the signer's answer is not JSON");
  }
  const signed = acceptSignature(answer, record);
  if (!(signed instanceof SigningFailure)) console.log("signed event", signed);
  return signed;
}
