// Turning an unsigned event into a signed one through window.nostr.
import type { NostrEvent } from "nostr-tools";
import { verifyEvent } from "nostr-tools/pure";
import { readSigningRejection, SHELL_MISSING, signerKeyMismatch, SigningFailure } from "@/shared/bridge";
import { computeEventId } from "./event-id";

export interface UnsignedNostrEvent {
  kind: number;
  tags: string[][];
  content: string;
  created_at: number;
  pubkey?: string;
  id?: string;
}

/**
 * Signs the event in the name of the signed-in key, or says why not. The
 * signer is asked for its key on every signing (it may have switched keys):
 * an event signed with another key would be published in someone else's
 * name, so a signer holding another key is not asked to sign.
 */
export async function signEventAs(
  event: UnsignedNostrEvent,
  signedInKey: string,
): Promise<NostrEvent | SigningFailure> {
  const nostr = typeof window === "undefined" ? undefined : window.nostr;
  if (!nostr) return new SigningFailure("no signer", SHELL_MISSING);
  let signed: unknown;
  try {
    const signerKey = await nostr.getPublicKey();
    if (signerKey !== signedInKey) return signerKeyMismatch(signerKey, signedInKey);
    event.pubkey = signerKey;
    event.id = computeEventId(event as Required<UnsignedNostrEvent>);
    signed = await nostr.signEvent(event);
  } catch (rejection) {
    return readSigningRejection(rejection);
  }
  return acceptSignature(signed, { id: event.id, pubkey: signedInKey });
}

/**
 * The signer's answer to a request to sign the event with this id in the
 * name of this key: the signed event, or why it cannot be published. A
 * signer holding another key signs in its own name, never in the one asked.
 */
export function acceptSignature(answer: unknown, asked: { id: string; pubkey: string }): NostrEvent | SigningFailure {
  if (!isEventRecord(answer))
    return new SigningFailure("failed", "the signer answered with something other than an event");
  if (answer.pubkey !== asked.pubkey) return signerKeyMismatch(answer.pubkey, asked.pubkey);
  if (answer.id !== asked.id || !verifyEvent(answer)) {
    return new SigningFailure("failed", "the signer answered with another event or without a valid signature");
  }
  return answer;
}

function isEventRecord(value: unknown): value is NostrEvent {
  if (typeof value !== "object" || value === null) return false;
  const { id, pubkey } = value as Record<string, unknown>;
  return typeof id === "string" && typeof pubkey === "string";
}

// Fills pubkey and id of the event in place and asks the signer for the
// signature, in the name of whatever key the signer holds. Never throws:
// every failure yields undefined (and reaches onError when given).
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
