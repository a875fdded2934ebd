// The bounty form, for a new bounty and for editing one. What is typed is
// kept as a draft until it is published, and leaving with unsaved text asks
// first.
import { useCallback, useEffect, useRef, useState, type FormEvent } from "react";
import { flushSync } from "react-dom";
import { Controller, useForm, useWatch, type FieldErrors } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { Button } from "@/shared/ui/button";
import { Input } from "@/shared/ui/input";
import { BountyFormSchema, type BountyFormInput, type BountyFormValues } from "./bounty-form-schema";
import { clearDraft, hasDraft, keepDraft, readDraft, type DraftKey } from "./bounty-draft";
import { DescriptionField, type DescriptionTab } from "./description-field";
import { FormRow, messageId } from "./form-row";
import { LeaveGuard } from "./leave-guard";
import { NotifyOption } from "./notify-option";
import { TopicCombobox } from "./topic-combobox";

// The fields the user types into, in form order; the first failing one takes the focus.
const TYPED_FIELDS = ["title", "description", "reward"] as const;

type BountyFormProps = {
  heading: string;
  submitLabel: string;
  /** What the form holds before anything is typed. */
  pristine: BountyFormInput;
  draftKey: DraftKey;
  /** Why the reward cannot change; undefined when it can. */
  rewardLocked?: string;
  /** Offers "Post Social Note". */
  withNotify: boolean;
  /** Publishes; on success it drops the draft before leaving the form. */
  onSubmit: (values: BountyFormValues) => Promise<void>;
  submitting: boolean;
};

export function BountyForm({
  heading,
  submitLabel,
  pristine,
  draftKey,
  rewardLocked,
  withNotify,
  onSubmit,
  submitting,
}: BountyFormProps) {
  const [initial] = useState(() => readDraft(draftKey) ?? pristine);
  const {
    register,
    handleSubmit,
    control,
    setValue,
    setFocus,
    getValues,
    reset,
    subscribe,
    formState: { errors },
  } = useForm<BountyFormInput, unknown, BountyFormValues>({
    resolver: zodResolver(BountyFormSchema),
    defaultValues: initial,
    // Checked on submission; after one that failed the checks, again on each change of a typed field.
    mode: "onSubmit",
    reValidateMode: "onChange",
    shouldFocusError: false,
  });
  const [tab, setTab] = useState<DescriptionTab>("write");
  const description = useWatch({ control, name: "description" });
  const tag = useWatch({ control, name: "tag" });

  useEffect(
    () => subscribe({ formState: { values: true }, callback: () => keepDraft(draftKey, getValues(), pristine) }),
    [subscribe, getValues, draftKey, pristine],
  );

  // A locked reward stays what the bounty says, whatever a draft held.
  useEffect(() => {
    if (rewardLocked !== undefined) setValue("reward", pristine.reward);
  }, [rewardLocked, pristine.reward, setValue]);

  const unsaved = useCallback(() => hasDraft(draftKey), [draftKey]);
  const discard = useCallback(() => clearDraft(draftKey), [draftKey]);

  function focusFirstFailing(failed: FieldErrors<BountyFormInput>) {
    const first = TYPED_FIELDS.find((name) => failed[name]);
    if (!first) return;
    // A failing description is shown in its text area, not in the preview.
    if (first === "description") flushSync(() => setTab("write"));
    setFocus(first);
  }

  const passedChecks = useRef(false);
  async function submit(event: FormEvent<HTMLFormElement>) {
    passedChecks.current = false;
    await handleSubmit(async (values) => {
      passedChecks.current = true;
      await onSubmit(values);
    }, focusFirstFailing)(event);
    // A submission that passed the checks but was not published (the signer
    // refused, say: the draft is still there) does not turn on checking while typing.
    if (passedChecks.current && hasDraft(draftKey))
      reset(undefined, { keepValues: true, keepDefaultValues: true, keepDirty: true, keepTouched: true });
  }

  const invalid = (field: keyof BountyFormInput) => ({
    "aria-invalid": errors[field] !== undefined,
    "aria-describedby": errors[field] ? messageId(field) : undefined,
  });

  return (
    <div className="mx-auto w-full max-w-3xl py-4">
      <LeaveGuard unsaved={unsaved} onDiscard={discard} />
      <form noValidate onSubmit={(event) => void submit(event)} className="flex flex-col gap-8">
        <h1 className="text-2xl font-bold">{heading}</h1>
        <FormRow label="Title" field="title" error={errors.title?.message}>
          <Input id="title" {...invalid("title")} {...register("title")} />
        </FormRow>
        <DescriptionField
          registration={register("description")}
          content={description}
          error={errors.description?.message}
          tab={tab}
          onTabChange={setTab}
        />
        <FormRow label="Tag" field="tag" error={errors.tag?.message}>
          {/* Choosing a topic sets it without checking it again: its message stays until the next submission. */}
          <TopicCombobox id="tag" value={tag} onChange={(topic) => setValue("tag", topic)} invalid={!!errors.tag} />
        </FormRow>
        <FormRow label="Reward" field="reward" error={errors.reward?.message}>
          {rewardLocked === undefined ? (
            <Input
              id="reward"
              type="number"
              placeholder="Value in sats"
              {...invalid("reward")}
              {...register("reward")}
            />
          ) : (
            <>
              <Input
                id="reward"
                type="number"
                value={pristine.reward}
                disabled
                aria-describedby="reward-locked"
                readOnly
              />
              <p id="reward-locked" className="text-sm text-muted-foreground">
                {rewardLocked}
              </p>
            </>
          )}
        </FormRow>
        {withNotify && (
          <Controller
            control={control}
            name="shouldNotify"
            render={({ field }) => <NotifyOption checked={field.value} onChange={field.onChange} />}
          />
        )}
        {submitting ? (
          <Button type="button" disabled className="self-start">
            Submitting...
          </Button>
        ) : (
          <Button type="submit" className="self-start">
            {submitLabel}
          </Button>
        )}
      </form>
    </div>
  );
}
