// The kind-0 event that saves the form. Other programs write fields we do not
// edit (nip05, banner, lud06, their own): they are kept as they were, and so
// are the tags of the profile replaced.
import type { NostrEvent } from "nostr-tools";
import { replacementCreatedAt, type UnsignedNostrEvent } from "@/shared/events";
import { PROFILE_FIELDS, type ProfileFields } from "./profile-fields";

export const PROFILE_KIND = 0;

const MULTILINE = new Set<string>(PROFILE_FIELDS.filter((field) => field.multiline).map((field) => field.key));

// The content's JSON object exactly as written, every member kept; {} for
// content that is no JSON object, which has nothing to keep.
function rawObject(content: string | undefined): Record<string, unknown> {
  if (!content) return {};
  try {
    const parsed: unknown = JSON.parse(content);
    return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)
      ? { ...(parsed as Record<string, unknown>) }
      : {};
  } catch {
    return {};
  }
}

/**
 * The new content: the previous one with only the fields the user changed
 * (from `initial`, what the form showed) set to their new value; a field
 * emptied is removed. An untouched field keeps its value even when it was
 * no text the form could show.
 */
export function mergedProfileContent(
  previous: string | undefined,
  initial: ProfileFields,
  edited: ProfileFields,
): string {
  const content = rawObject(previous);
  for (const { key } of PROFILE_FIELDS) {
    if (edited[key] === initial[key]) continue;
    // Free text keeps its lines and spaces; a name, an address or a link has none at the ends.
    const value = MULTILINE.has(key) ? edited[key] : edited[key].trim();
    if (value.trim() === "") delete content[key];
    else content[key] = value;
  }
  return JSON.stringify(content);
}

/** The replacement of `previous` (the newest profile, if any) by the edited fields. */
export function unsignedProfile(
  pubkey: string,
  previous: NostrEvent | undefined,
  initial: ProfileFields,
  edited: ProfileFields,
  nowMs: number = Date.now(),
): UnsignedNostrEvent {
  return {
    pubkey,
    kind: PROFILE_KIND,
    // Later than the profile replaced: relays keep only the newest.
    created_at: replacementCreatedAt(previous, nowMs),
    tags: previous ? previous.tags.map((tag) => [...tag]) : [],
    content: mergedProfileContent(previous?.content, initial, edited),
  };
}
