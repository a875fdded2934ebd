// Turns the "/u/:npub" route parameter into the user's hex pubkey, or nothing.
import * as nip19 from "nostr-tools/nip19";
import { NPUB_ALIASES } from "@/shared/stores";

export function resolveUserAddress(param: string | undefined): string | undefined {
  if (!param) return undefined;
  const npub = Object.hasOwn(NPUB_ALIASES, param) ? NPUB_ALIASES[param] : param;
  try {
    const decoded = nip19.decode(npub);
    return decoded.type === "npub" ? decoded.data : undefined;
  } catch {
    return undefined;
  }
}
