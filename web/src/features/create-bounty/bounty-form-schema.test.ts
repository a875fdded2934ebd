import { describe, expect, it } from "vitest";
import { BOUNTY_FORM_DEFAULTS, BountyFormSchema, type BountyFormInput } from "./bounty-form-schema";

const valid: BountyFormInput = { ...BOUNTY_FORM_DEFAULTS, title: "Fix the bug", tag: "bitcoin", reward: "21000" };

// The message each field shows: the first failing rule's, or none.
function messages(values: Partial<BountyFormInput>): Record<string, string> {
  const result = BountyFormSchema.safeParse({ ...valid, ...values });
  const shown: Record<string, string> = {};
  for (const issue of result.success ? [] : result.error.issues) {
    const field = String(issue.path[0]);
    shown[field] ??= issue.message;
  }
  return shown;
}

describe("BountyFormSchema", () => {
  it.each([
    ["a title of 3 characters", { title: "abc" }, { title: "title must be at least 4 characters." }],
    ["a title of 4 characters", { title: "abcd" }, {}],
    ["a title of 80 characters", { title: "x".repeat(80) }, {}],
    ["a title of 81 characters", { title: "x".repeat(81) }, { title: "title must be under 80 characters." }],
    ["a title of four spaces (nothing is trimmed)", { title: "    " }, {}],
    // Two characters, four UTF-16 code units: counted as four.
    ["a title of two astral characters", { title: "😀😀" }, {}],
    [
      "a title of 41 astral characters (82 code units)",
      { title: "😀".repeat(41) },
      { title: "title must be under 80 characters." },
    ],
    ["an empty description", { description: "" }, { description: "description is required." }],
    ["the untouched template", { description: BOUNTY_FORM_DEFAULTS.description }, {}],
    ["no tag", { tag: "" }, { tag: "you must select a tag" }],
    ["an empty reward (0)", { reward: "" }, { reward: "reward must be greater than 0." }],
    ["the untouched reward 0", { reward: "0" }, { reward: "reward must be greater than 0." }],
    ["a fractional reward", { reward: "1.5" }, { reward: "reward must be an integer." }],
    [
      "a negative fraction (only the first rule's message)",
      { reward: "-0.5" },
      { reward: "reward must be an integer." },
    ],
    ["a reward that is no number", { reward: "abc" }, { reward: "reward must be an integer." }],
    ["a reward of one billion", { reward: "1000000000" }, { reward: "reward must be less than 1,000,000,000." }],
    [
      "a reward of one billion in exponent form",
      { reward: "1e9" },
      { reward: "reward must be less than 1,000,000,000." },
    ],
    ["a reward of 999,999,999", { reward: "999999999" }, {}],
    [
      "several failing fields at once",
      { title: "", description: "", tag: "", reward: "0" },
      {
        title: "title must be at least 4 characters.",
        description: "description is required.",
        tag: "you must select a tag",
        reward: "reward must be greater than 0.",
      },
    ],
  ])("%s", (_case, values, expected) => {
    expect(messages(values)).toEqual(expected);
  });

  it("yields the reward as a number and keeps every text as typed", () => {
    const values = { ...valid, title: "  spaced  ", description: "", reward: "999999999" };
    const parsed = BountyFormSchema.parse({ ...values, description: "x\n" });
    expect(parsed).toEqual({ ...values, description: "x\n", reward: 999_999_999 });
  });
});
