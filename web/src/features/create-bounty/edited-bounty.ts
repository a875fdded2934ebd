// An edited bounty: the replacement of the poster's own open bounty, with the
// same "d" and every tag where it was, only the edited values changed.
import { computeEventId, getTagValue, replacementCreatedAt } from "@/shared/events";
import { BOUNTY_KIND, bountyTitle, type BountyEvent } from "@/shared/model";
import type { BountyFormInput, BountyFormValues } from "./bounty-form-schema";
import type { UnsignedBountyRecord } from "./bounty-record";

/** What the form starts from when it edits `bounty`. */
export function formInputOf(bounty: BountyEvent): BountyFormInput {
  return {
    title: bountyTitle(bounty),
    description: bounty.content,
    tag: getTagValue("t", bounty) ?? "",
    reward: getTagValue("reward", bounty) ?? "0",
    shouldNotify: false,
  };
}

// The first tag named `name` with its value set (anything after the value
// kept), or the tag added at the end when the bounty has none.
function withValue(tags: readonly string[][], name: string, value: string): string[][] {
  const at = tags.findIndex((tag) => tag[0] === name);
  if (at < 0) return [...tags, [name, value]];
  return tags.map((tag, i) => (i === at ? [name, value, ...tag.slice(2)] : tag));
}

/**
 * The replacement of `bounty` with the form's values: the same tags in the
 * same order, only title, the first topic and (unless `keepReward`) reward
 * set anew; the description as content; a created_at later than the bounty's.
 */
export function editedBounty(
  bounty: BountyEvent,
  values: BountyFormValues,
  { keepReward = false, nowMs = Date.now() }: { keepReward?: boolean; nowMs?: number } = {},
): UnsignedBountyRecord {
  let tags = withValue(bounty.tags, "title", values.title);
  tags = withValue(tags, "t", values.tag);
  if (!keepReward) tags = withValue(tags, "reward", String(values.reward));
  const record: UnsignedBountyRecord = {
    id: "",
    sig: "",
    kind: BOUNTY_KIND,
    tags,
    content: values.description,
    pubkey: bounty.pubkey,
    created_at: replacementCreatedAt(bounty, nowMs),
  };
  record.id = computeEventId(record);
  return record;
}
