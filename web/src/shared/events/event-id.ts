// The NIP-01 event id.
import { sha256Hex } from "./hash";
import { isHexKey } from "./hex-key";

export const MALFORMED_EVENT = "can't serialize event with wrong or missing properties";

export interface IdInput {
  pubkey: string;
  created_at: number;
  kind: number;
  tags: string[][];
  content: string;
}

const isObject = (value: unknown) => typeof value === "object"; // arrays and null included

function isWellFormed(event: unknown): event is IdInput {
  if (!isObject(event) || event === null) return false;
  const e = event as Record<string, unknown>;
  return (
    typeof e.kind === "number" &&
    Number.isFinite(e.kind) &&
    typeof e.content === "string" &&
    typeof e.created_at === "number" &&
    Number.isFinite(e.created_at) &&
    isHexKey(e.pubkey) &&
    Array.isArray(e.tags) &&
    e.tags.every((tag) => Array.isArray(tag) && !tag.some(isObject))
  );
}

export function computeEventId(event: IdInput): string {
  if (!isWellFormed(event)) throw new Error(MALFORMED_EVENT);
  return sha256Hex(JSON.stringify([0, event.pubkey, event.created_at, event.kind, event.tags, event.content]));
}
