// The unsigned kind-30050 event of a new bounty, as the signer receives it.
import { bytesToHex } from "@noble/hashes/utils.js";
import { computeEventId, nowInSeconds } from "@/shared/events";
import { BOUNTY_CURRENCY, BOUNTY_KIND, type BountyStatus } from "@/shared/model";
import type { BountyFormValues } from "./bounty-form-schema";

export interface UnsignedBountyRecord {
  id: string;
  sig: string;
  kind: number;
  tags: string[][];
  content: string;
  pubkey: string;
  created_at: number;
}

const OPEN: BountyStatus = "open";

/**
 * A fresh "d" value: 16 random bytes in hex. A value the poster used before
 * would silently replace that bounty on every relay.
 */
export function newBountyIdentifier(): string {
  return bytesToHex(crypto.getRandomValues(new Uint8Array(16)));
}

/** The record with its members in the order the signer is sent them, and its id. */
export function unsignedBounty(
  values: BountyFormValues,
  pubkey: string,
  { nowMs = Date.now(), d = newBountyIdentifier() }: { nowMs?: number; d?: string } = {},
): UnsignedBountyRecord {
  const record: UnsignedBountyRecord = {
    id: "",
    sig: "",
    kind: BOUNTY_KIND,
    tags: [
      ["d", d],
      ["title", values.title],
      ["s", OPEN],
      ["reward", String(values.reward)],
      ["c", BOUNTY_CURRENCY],
      ["t", values.tag],
    ],
    content: values.description,
    pubkey,
    created_at: nowInSeconds(nowMs),
  };
  record.id = computeEventId(record);
  return record;
}
