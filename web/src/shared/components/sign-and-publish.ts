// Signing an event in the signed-in key's name and publishing it, with every
// failure told to the user the same way on every screen.
import type { NostrEvent } from "nostr-tools";
import { SigningFailure, signingFailureNotice } from "@/shared/bridge";
import { PublishError } from "@/shared/cache";
import { signEventAs, type UnsignedNostrEvent } from "@/shared/events";
import { showFailureNotice } from "./failure-toast";
import { showPublishFailure } from "./publish-failure";

/**
 * The published event, or undefined when it was not signed or no relay took
 * it (the user has been told which). `publish` sends the signed event (a
 * publisher's `publish`, or `publishEvent` to a set of relays); `onSigned`
 * runs once the signer has answered, either way.
 */
export async function signAndPublish(
  record: UnsignedNostrEvent,
  signedInKey: string,
  publish: (signed: NostrEvent) => Promise<unknown>,
  onSigned?: () => void,
): Promise<NostrEvent | undefined> {
  const signed = await signEventAs(record, signedInKey);
  onSigned?.();
  if (signed instanceof SigningFailure) {
    showFailureNotice(signingFailureNotice(signed));
    return undefined;
  }
  try {
    await publish(signed);
    return signed;
  } catch (error) {
    if (!(error instanceof PublishError)) throw error;
    showPublishFailure(error);
    return undefined;
  }
}
