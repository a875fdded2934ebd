// Reading a NIP-39 GitHub claim. The user name and the gist id come from
// other people's profiles, so each must stay exactly one path segment.
import * as nip19 from "nostr-tools/nip19";

const GIST_HOST = "https://gist.githubusercontent.com";
const GITHUB_HOST = "https://github.com";

/** The value percent-encoded as one path segment, or undefined when it is no usable segment. */
function pathSegment(value: unknown): string | undefined {
  if (typeof value !== "string" || value === "" || value.includes("/") || value.includes("..")) {
    return undefined;
  }
  // "." alone would be dropped by URL parsing and change the path.
  if (value === ".") return undefined;
  return encodeURIComponent(value);
}

/** Where the raw text of the proof gist lives, or undefined when the claim is unusable. */
export function gistProofUrl(user: unknown, proof: unknown): string | undefined {
  const userSegment = pathSegment(user);
  const proofSegment = pathSegment(proof);
  if (!userSegment || !proofSegment) return undefined;
  return `${GIST_HOST}/${userSegment}/${proofSegment}/raw`;
}

export function githubProfileUrl(user: string): string | undefined {
  const segment = pathSegment(user);
  return segment ? `${GITHUB_HOST}/${segment}` : undefined;
}

/** The gist text that proves control of the pubkey. */
function expectedProofText(pubkey: string): string {
  return "Verifying that I control the following Nostr public key: " + nip19.npubEncode(pubkey);
}

export function isProofFor(text: string, pubkey: string): boolean {
  return text.trim() === expectedProofText(pubkey);
}
