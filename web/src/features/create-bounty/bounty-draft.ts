// The form's unsaved text in local storage, so that it survives a restart:
// one draft for a new bounty, one per bounty being edited. A draft exists
// exactly while the form holds text that differs from what it started with.
import { browserStorage } from "@/shared/stores";
import type { BountyFormInput } from "./bounty-form-schema";

declare const draftKeyBrand: unique symbol;
export type DraftKey = string & { readonly [draftKeyBrand]: true };

export const draftKeys = {
  create: () => "bantrel-draft-create" as DraftKey,
  edit: (bountyAddress: string) => `bantrel-draft-edit-${bountyAddress}` as DraftKey,
};

const TEXT_FIELDS = ["title", "description", "tag", "reward"] as const;

function isFormInput(value: unknown): value is BountyFormInput {
  if (typeof value !== "object" || value === null) return false;
  const record = value as Record<string, unknown>;
  return TEXT_FIELDS.every((name) => typeof record[name] === "string") && typeof record.shouldNotify === "boolean";
}

/** The stored draft, or undefined when there is none or it is unreadable. */
export function readDraft(key: DraftKey): BountyFormInput | undefined {
  let text: string | null | undefined;
  try {
    text = browserStorage()?.getItem(key);
  } catch {
    return undefined;
  }
  if (!text) return undefined;
  try {
    const value: unknown = JSON.parse(text);
    return isFormInput(value) ? value : undefined;
  } catch {
    return undefined;
  }
}

export function sameInput(a: BountyFormInput, b: BountyFormInput): boolean {
  return TEXT_FIELDS.every((name) => a[name] === b[name]) && a.shouldNotify === b.shouldNotify;
}

/** Keeps `values` as the draft, or drops the draft when they equal `pristine`. */
export function keepDraft(key: DraftKey, values: BountyFormInput, pristine: BountyFormInput): void {
  const storage = browserStorage();
  try {
    if (sameInput(values, pristine)) storage?.removeItem(key);
    else {
      const { title, description, tag, reward, shouldNotify } = values;
      storage?.setItem(key, JSON.stringify({ title, description, tag, reward, shouldNotify }));
    }
  } catch (error) {
    console.warn("could not keep the bounty draft", error);
  }
}

export function clearDraft(key: DraftKey): void {
  try {
    browserStorage()?.removeItem(key);
  } catch (error) {
    console.warn("could not clear the bounty draft", error);
  }
}

export const hasDraft = (key: DraftKey) => readDraft(key) !== undefined;
