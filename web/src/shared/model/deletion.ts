// Deletion requests (NIP-09): how we ask relays to drop one of our events,
// and when a request read from a relay counts.
import type { NostrEvent } from "nostr-tools";
import { addressTagValue, getTagValue, getTagValues, nowInSeconds, type UnsignedNostrEvent } from "@/shared/events";
import { DELETION_KIND } from "./kinds";

type Target = Pick<NostrEvent, "id" | "kind" | "pubkey" | "created_at" | "tags">;

/** The address an addressable event is known by, or undefined without a "d". */
function addressOf(target: Pick<NostrEvent, "kind" | "pubkey" | "tags">): string | undefined {
  const d = getTagValue("d", target);
  return d === undefined ? undefined : addressTagValue(target.kind, target.pubkey, d);
}

/**
 * An unsigned request to delete `target`: its id ("e"), its address ("a",
 * which asks relays to drop every version up to the request's created_at) and
 * its kind ("k"). The request is never older than the version it names, so
 * that version is covered even when the author's clock ran ahead.
 */
export function deletionRequest(target: Target, reason = "", nowMs: number = Date.now()): UnsignedNostrEvent {
  const tags: string[][] = [["e", target.id]];
  const address = addressOf(target);
  if (address !== undefined) tags.push(["a", address]);
  tags.push(["k", String(target.kind)]);
  return {
    kind: DELETION_KIND,
    tags,
    content: reason,
    created_at: Math.max(nowInSeconds(nowMs), target.created_at),
  };
}

/**
 * Whether `deletion` withdraws `target`. Only the target's own author can
 * withdraw it; an "a" reference covers the versions up to the request's
 * created_at, so a newer version written afterwards stays.
 */
export function isDeletedBy(
  target: Target,
  deletion: Pick<NostrEvent, "kind" | "pubkey" | "created_at" | "tags">,
): boolean {
  if (deletion.kind !== DELETION_KIND || deletion.pubkey !== target.pubkey) return false;
  if (getTagValues("e", deletion).includes(target.id)) return true;
  const address = addressOf(target);
  return (
    address !== undefined && getTagValues("a", deletion).includes(address) && target.created_at <= deletion.created_at
  );
}

/** The events of `targets` that none of `deletions` withdraws, in their order. */
export function withoutDeleted<T extends Target>(targets: readonly T[], deletions: readonly NostrEvent[]): T[] {
  if (deletions.length === 0) return [...targets];
  return targets.filter((target) => !deletions.some((deletion) => isDeletedBy(target, deletion)));
}
