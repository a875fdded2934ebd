// Test users and signed seed events.
import { finalizeEvent, generateSecretKey, getPublicKey, nip19 } from "nostr-tools";

/** The current time in whole seconds, as events carry it. */
export const nowSeconds = () => Math.floor(Date.now() / 1000);

export function makeUser() {
  const secretKey = generateSecretKey();
  const pubkey = getPublicKey(secretKey);
  return { secretKey, pubkey, npub: nip19.npubEncode(pubkey) };
}

/** Signs an event of `user`; created_at defaults to now (whole seconds). */
export function signAs(user, { kind, content = "", tags = [], created_at = nowSeconds() }) {
  return finalizeEvent({ kind, content, tags, created_at }, user.secretKey);
}

export function profileEvent(user, profile, created_at) {
  return signAs(user, { kind: 0, content: JSON.stringify(profile), created_at });
}
