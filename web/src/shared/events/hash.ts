// SHA-256 helpers and identifiers derived from them.
import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex } from "@noble/hashes/utils.js";

const utf8 = new TextEncoder();

export function sha256Hex(text: string): string {
  return bytesToHex(sha256(utf8.encode(text)));
}

export function shortHash(text: string, length: number): string {
  return sha256Hex(text).slice(0, length);
}

// Lower case; only ASCII letters, digits, "_" and white space survive; each
// run of white space becomes one "-".
export function slugify(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^a-z0-9_\s]/g, "")
    .replace(/\s+/g, "-");
}

export function makeIdentifier(text: string, salt: string): string {
  return `${slugify(text)}-${shortHash(text + salt, 12)}`;
}
