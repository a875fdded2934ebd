// Turns the "/b/:naddr" route parameter into the bounty it names, or nothing.
import * as nip19 from "nostr-tools/nip19";
import { isHexKey } from "@/shared/events";
import { BOUNTY_KIND } from "@/shared/model";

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
