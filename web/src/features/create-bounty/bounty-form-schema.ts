// The create form's values and their rules. Within a field the rules run in
// the order written here and the first that fails gives the message. Lengths
// are string lengths (UTF-16 code units) and nothing is trimmed.
import { z } from "zod";

// The page's policy forbids compiling text to code: zod's compiled fast path
// would only probe for that (a reported violation) and fall back.
z.config({ jitless: true });

export const DESCRIPTION_TEMPLATE = "## Problem Description\n\n## Acceptance Criteria\n\n## Additional Information\n\n";

const MIN_TITLE = 4;
const MAX_TITLE = 80;
const REWARD_LIMIT = 1_000_000_000;
const INTEGER_MESSAGE = "reward must be an integer.";

// The text of the numeric input as a number; an empty field is 0.
const rewardSchema = z
  .string()
  .transform((text) => Number(text))
  .pipe(
    z
      // Text that is no number at all (NaN) is no whole number either.
      .number({ error: INTEGER_MESSAGE })
      .refine(Number.isInteger, INTEGER_MESSAGE)
      .gt(0, "reward must be greater than 0.")
      .lt(REWARD_LIMIT, "reward must be less than 1,000,000,000."),
  );

// zod's own min/max count code points, so the lengths are checked by hand.
export const BountyFormSchema = z.object({
  title: z
    .string()
    .refine((text) => text.length >= MIN_TITLE, "title must be at least 4 characters.")
    .refine((text) => text.length <= MAX_TITLE, "title must be under 80 characters."),
  description: z.string().refine((text) => text.length >= 1, "description is required."),
  tag: z.string().refine((text) => text.length >= 1, "you must select a tag"),
  reward: rewardSchema,
  shouldNotify: z.boolean(),
});

/** What the form holds: the reward as the input's text. */
export type BountyFormInput = z.input<typeof BountyFormSchema>;
/** What a valid form yields: the reward in whole satoshis. */
export type BountyFormValues = z.output<typeof BountyFormSchema>;

export const BOUNTY_FORM_DEFAULTS: BountyFormInput = {
  title: "",
  description: DESCRIPTION_TEMPLATE,
  tag: "",
  reward: "0",
  shouldNotify: false,
};
