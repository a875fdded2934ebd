import { beforeEach, describe, expect, it } from "vitest";
import { BOUNTY_FORM_DEFAULTS } from "./bounty-form-schema";
import { clearDraft, draftKeys, hasDraft, keepDraft, readDraft } from "./bounty-draft";

const CREATE = draftKeys.create();
const typed = { ...BOUNTY_FORM_DEFAULTS, title: "Half written", reward: "12" };

beforeEach(() => localStorage.clear());

describe("bounty drafts", () => {
  it("keeps typed values, drops them once they equal the start again, and clears", () => {
    keepDraft(CREATE, typed, BOUNTY_FORM_DEFAULTS);
    expect(readDraft(CREATE)).toEqual(typed);
    keepDraft(CREATE, { ...BOUNTY_FORM_DEFAULTS }, BOUNTY_FORM_DEFAULTS);
    expect(hasDraft(CREATE)).toBe(false);
    keepDraft(CREATE, typed, BOUNTY_FORM_DEFAULTS);
    clearDraft(CREATE);
    expect(hasDraft(CREATE)).toBe(false);
  });

  it("keeps each edited bounty's draft apart from the new bounty's", () => {
    const one = draftKeys.edit("30050:aa:one");
    keepDraft(one, typed, BOUNTY_FORM_DEFAULTS);
    expect(readDraft(draftKeys.edit("30050:aa:two"))).toBeUndefined();
    expect(readDraft(CREATE)).toBeUndefined();
    expect(readDraft(one)).toEqual(typed);
  });

  it.each([
    ["text that is no JSON", "{"],
    ["null", "null"],
    ["an array", "[]"],
    ["a missing field", JSON.stringify({ title: "x", description: "", tag: "", reward: "1" })],
    ["a number where text belongs", JSON.stringify({ ...typed, reward: 12 })],
    ["a text where a flag belongs", JSON.stringify({ ...typed, shouldNotify: "yes" })],
  ])("reads %s as no draft", (_case, text) => {
    localStorage.setItem(CREATE, text);
    expect(readDraft(CREATE)).toBeUndefined();
  });
});
