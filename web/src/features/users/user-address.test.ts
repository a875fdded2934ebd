import { describe, expect, it } from "vitest";
import { getPublicKey, nip19 } from "nostr-tools";
import { NPUB_ALIASES } from "@/shared/stores";
import { resolveUserAddress } from "./user-address";

const pubkey = getPublicKey(new Uint8Array(32).fill(9));

describe("resolveUserAddress", () => {
  it("reads an npub and every alias", () => {
    expect(resolveUserAddress(nip19.npubEncode(pubkey))).toBe(pubkey);
    for (const [alias, npub] of Object.entries(NPUB_ALIASES)) {
      expect(resolveUserAddress(alias)).toBe(nip19.decode(npub).data);
    }
  });

  it.each([
    undefined,
    "",
    "nobody",
    "constructor",
    pubkey,
    nip19.noteEncode(pubkey),
    nip19.npubEncode(pubkey).slice(0, -2),
  ])("rejects %s", (param) => {
    expect(resolveUserAddress(param)).toBeUndefined();
  });
});
