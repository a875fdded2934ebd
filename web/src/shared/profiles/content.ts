// Reading profile (kind 0) content and the display fallbacks for it.
import type { NostrEvent } from "nostr-tools";
import * as nip19 from "nostr-tools/nip19";
import { drawnAvatar } from "./drawn-avatar";

export interface ProfileContent {
  name?: string;
  display_name?: string;
  picture?: string;
  banner?: string;
  about?: string;
  nip05?: string;
  website?: string;
  lud16?: string;
  lud06?: string;
  github?: string;
  [field: string]: unknown;
}

const TEXT_FIELDS = [
  "name",
  "display_name",
  "picture",
  "banner",
  "about",
  "nip05",
  "website",
  "lud16",
  "lud06",
  "github",
];

// The content's JSON object; {} when it is absent or not a JSON object. A
// known field whose value is not text is left out, so screens can use it as text.
export function profileContent(event?: Pick<NostrEvent, "content"> | null): ProfileContent {
  if (!event?.content) return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(event.content);
  } catch {
    return {};
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return {};
  const content: ProfileContent = { ...(parsed as Record<string, unknown>) };
  for (const field of TEXT_FIELDS) {
    if (field in content && typeof content[field] !== "string") delete content[field];
  }
  return content;
}

// "npub..." and the last n characters of the key's npub.
export function shortNpub(pubkey?: string | null, n = 4): string | undefined {
  if (!pubkey) return undefined;
  try {
    return `npub...${nip19.npubEncode(pubkey).slice(-n)}`;
  } catch {
    return undefined;
  }
}

// The profile's picture, or the avatar drawn from the pubkey when it has
// none; with fallbackWhenEmpty an empty picture counts as none too.
export function profilePicture(
  pubkey: string,
  content: ProfileContent,
  { fallbackWhenEmpty = false }: { fallbackWhenEmpty?: boolean } = {},
): string {
  const picture = content.picture;
  if (picture === undefined || (fallbackWhenEmpty && picture.trim() === "")) return drawnAvatar(pubkey);
  return picture;
}

// The name a profile gives itself: `name`, else `display_name`.
export function profileDisplayName(content: ProfileContent): string | undefined {
  return content.name || content.display_name || undefined;
}

// The profile's name, or the short npub where a name is required.
export function profileName(pubkey: string, content: ProfileContent): string {
  return profileDisplayName(content) || shortNpub(pubkey) || "";
}
