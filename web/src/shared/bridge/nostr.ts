// The NIP-07 signer object, backed by the shell's bridge commands.
import type { NostrEvent } from "nostr-tools";
import * as nip19 from "nostr-tools/nip19";
import { invokeCommand } from "./invoke";

export interface WindowNostr {
  getPublicKey(): Promise<string>;
  signEvent(event: object): Promise<NostrEvent>;
}

declare global {
  interface Window {
    nostr?: WindowNostr;
  }
}

export const NOT_AN_NPUB = "the signer did not answer with an npub";

/** The hex key of the signer's npub answer; any other answer throws NOT_AN_NPUB. */
function decodeNpub(npub: unknown): string {
  if (typeof npub === "string") {
    try {
      const decoded = nip19.decode(npub);
      if (decoded.type === "npub") return decoded.data;
    } catch {
      // Not bech32 at all: the same failure as another entity.
    }
  }
  throw new Error(NOT_AN_NPUB);
}

export const bridgeNostr: WindowNostr = {
  async getPublicKey() {
    return decodeNpub(await invokeCommand("login", {}));
  },
  async signEvent(event) {
    const text = await invokeCommand<string>("sign_event", { event: JSON.stringify(event) });
    return JSON.parse(text) as NostrEvent;
  },
};

export function installNostr(): void {
  window.nostr = bridgeNostr;
}
