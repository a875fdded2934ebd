// Turns the "/b/:naddr" route parameter into the bounty it names, or nothing.
import { nip19 } from "nostr-tools";
import { isHexKey } from "@/core/events";
import { BOUNTY_KIND } from "@/board/model/kinds";

export type BountyPointer = { pubkey: string; identifier: string };

export function parseBountyAddress(param: string | undefined): BountyPointer | undefined {
  if (!param) return undefined;
  let decoded: nip19.DecodedResult;
  try {
    decoded = nip19.decode(param);
  } catch {
    return undefined;
  }
  if (decoded.type !== "naddr" || !decoded.data) return undefined;
  const { kind, pubkey, identifier } = decoded.data;
  if (kind !== BOUNTY_KIND || !identifier || !isHexKey(pubkey)) return undefined;
  return { pubkey, identifier };
}

/** The query for the one bounty an address names; relay hints inside the naddr are not used. */
export function bountyFilter(pointer: BountyPointer) {
  return { kinds: [BOUNTY_KIND], authors: [pointer.pubkey], "#d": [pointer.identifier], limit: 1 };
}
