// The profile (kind 0) fields this form edits, and how its values are read
// from a profile's content.
import type { ProfileContent } from "@/shared/profiles";

export const PROFILE_FIELDS = [
  { key: "name", label: "Name", multiline: false },
  { key: "display_name", label: "Display name", multiline: false },
  { key: "about", label: "About", multiline: true },
  { key: "picture", label: "Picture", multiline: false },
  { key: "website", label: "Website", multiline: false },
  { key: "lud16", label: "Lightning address", multiline: false },
] as const;

export type ProfileFieldKey = (typeof PROFILE_FIELDS)[number]["key"];
export type ProfileFields = Record<ProfileFieldKey, string>;

/** The form's values: each field's text, "" where the profile has none. */
export function fieldsOf(content: ProfileContent): ProfileFields {
  const fields = {} as ProfileFields;
  for (const { key } of PROFILE_FIELDS) fields[key] = typeof content[key] === "string" ? content[key] : "";
  return fields;
}
