import { describe, expect, it } from "vitest";
import { getPublicKey, nip19 } from "nostr-tools";
import { parseBountyAddress } from "./parse-bounty-address";

const pubkey = getPublicKey(new Uint8Array(32).fill(7));
const naddr = (kind: number, identifier: string) =>
  nip19.naddrEncode({ kind, pubkey, identifier, relays: ["wss://relay.example.com"] });

describe("parseBountyAddress", () => {
  it("reads the author and identifier of a bounty naddr", () => {
    expect(parseBountyAddress(naddr(30050, "fix-the-bug"))).toEqual({ pubkey, identifier: "fix-the-bug" });
  });

  it.each([
    ["missing", undefined],
    ["empty", ""],
    ["another kind", naddr(30023, "article")],
    ["an npub", nip19.npubEncode(pubkey)],
    ["a note", nip19.noteEncode("ab".repeat(32))],
    ["malformed text", "naddr1notreallyanaddress"],
    ["a damaged checksum", naddr(30050, "fix").slice(0, -1) + "q"],
    ["an empty identifier", naddr(30050, "")],
  ])("rejects %s", (_label, param) => {
    expect(parseBountyAddress(param)).toBeUndefined();
  });
});
