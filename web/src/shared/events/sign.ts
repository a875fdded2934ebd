// Turning an unsigned event into a signed one through window.nostr.
import type { NostrEvent } from "nostr-tools";
import { verifyEvent } from "nostr-tools/pure";
import { computeEventId } from "./event-id";

export interface UnsignedNostrEvent {
  kind: number;
  tags: string[][];
  content: string;
  created_at: number;
  pubkey?: string;
  id?: string;
}

// Fills pubkey and id of the event in place and asks the signer for the
// signature. Never throws: every failure yields undefined (and reaches
// onError when given).
export async function signNostrEvent(
  event: UnsignedNostrEvent,
  onError?: (error: unknown) => void,
): Promise<NostrEvent | undefined> {
  const nostr = typeof window === "undefined" ? undefined : window.nostr;
  if (!nostr) {
    console.log("nostr not defined");
    return undefined;
  }
  try {
    // Asked on every signing: the signer may have switched keys.
    event.pubkey = await nostr.getPublicKey();
    event.id = computeEventId(event as Required<UnsignedNostrEvent>);
    const signed = await nostr.signEvent(event);
    console.log("signed event", signed);
    if (!verifyEvent(signed) || signed.id !== event.id) {
      throw new Error("the signer answered with an event that does not carry a valid signature");
    }
    return signed;
  } catch (error) {
    try {
      onError?.(error);
    } catch (callbackError) {
      console.error("signing failure handler failed", callbackError);
    }
    return undefined;
  }
}
