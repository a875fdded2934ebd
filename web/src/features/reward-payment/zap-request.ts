// The zap request (NIP-57 kind 9734) that names the hunter, the reward and
// the application, and the exact text of it that the Lightning service gets.
import type { NostrEvent } from "nostr-tools";
import type { UnsignedNostrEvent } from "@/shared/events";
import { ZAP_REQUEST_KIND } from "@/shared/model";
import { ZapFailure } from "./zap-failure";

export interface ZapRequestInput {
  recipientPubkey: string;
  /** The zapped event; without one the request names only the recipient. */
  eventId?: string;
  /** Whole satoshis. */
  amount: number;
  /** Where the recipient's service publishes the receipt: every subscribe relay. */
  relays: readonly string[];
  content: string;
}

/** Millisatoshis of a whole number of satoshis, as decimal text (exact beyond 2^53). */
export function millisatoshis(sats: number): string {
  return (BigInt(sats) * 1000n).toString();
}

export function isZapAmount(amount: unknown): amount is number {
  return typeof amount === "number" && Number.isSafeInteger(amount) && amount > 0;
}

export function buildZapRequest(
  { recipientPubkey, eventId, amount, relays, content }: ZapRequestInput,
  nowMs: number = Date.now(),
): UnsignedNostrEvent {
  if (!isZapAmount(amount)) throw new ZapFailure(undefined, { cause: `no zap amount: ${amount}` });
  if (!recipientPubkey) throw new ZapFailure(undefined, { cause: "no zap recipient" });
  if (relays.length === 0) throw new ZapFailure(undefined, { cause: "no relays for the receipt" });
  const tags = [
    ["p", recipientPubkey],
    ["amount", millisatoshis(amount)],
    ["relays", ...relays],
  ];
  if (eventId) tags.push(["e", eventId]);
  return {
    kind: ZAP_REQUEST_KIND,
    tags,
    content,
    // Zap requests round to the nearest second, not down.
    created_at: Math.round(nowMs / 1000),
  };
}

/** The one text of a signed zap request: sent as `nostr`, and hashed into the invoice. */
export function zapRequestText(zapRequest: NostrEvent): string {
  return JSON.stringify(zapRequest);
}
