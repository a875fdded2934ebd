// "/create": the form with which a poster offers a bounty.
import { useState } from "react";
import { flushSync } from "react-dom";
import { Controller, useForm, useWatch, type FieldErrors } from "react-hook-form";
import { zodResolver } from "@hookform/resolvers/zod";
import { Button } from "@/shared/ui/button";
import { Input } from "@/shared/ui/input";
import { usePostBounty } from "./api/use-post-bounty";
import {
  BOUNTY_FORM_DEFAULTS,
  BountyFormSchema,
  type BountyFormInput,
  type BountyFormValues,
} from "./bounty-form-schema";
import { DescriptionField, type DescriptionTab } from "./description-field";
import { FormRow, messageId } from "./form-row";
import { NotifyOption } from "./notify-option";
import { TopicCombobox } from "./topic-combobox";

// The fields the user types into, in form order; the first failing one takes the focus.
const TYPED_FIELDS = ["title", "description", "reward"] as const;

export function CreateBountyPage() {
  const {
    register,
    handleSubmit,
    control,
    setValue,
    setFocus,
    formState: { errors },
  } = useForm<BountyFormInput, unknown, BountyFormValues>({
    resolver: zodResolver(BountyFormSchema),
    defaultValues: BOUNTY_FORM_DEFAULTS,
    // Checked on submission, then again on each change of a typed field.
    mode: "onSubmit",
    reValidateMode: "onChange",
    shouldFocusError: false,
  });
  const [tab, setTab] = useState<DescriptionTab>("write");
  const { postBounty, submitting } = usePostBounty();
  const description = useWatch({ control, name: "description" });
  const tag = useWatch({ control, name: "tag" });

  function focusFirstFailing(failed: FieldErrors<BountyFormInput>) {
    const first = TYPED_FIELDS.find((name) => failed[name]);
    if (!first) return;
    // A failing description is shown in its text area, not in the preview.
    if (first === "description") flushSync(() => setTab("write"));
    setFocus(first);
  }

  const invalid = (field: keyof BountyFormInput) => ({
    "aria-invalid": errors[field] !== undefined,
    "aria-describedby": errors[field] ? messageId(field) : undefined,
  });

  return (
    <div className="mx-auto w-full max-w-3xl py-4">
      <form noValidate onSubmit={handleSubmit(postBounty, focusFirstFailing)} className="flex flex-col gap-8">
        <h1 className="text-2xl font-bold">Create Bounty</h1>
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
          <Input id="reward" type="number" placeholder="Value in sats" {...invalid("reward")} {...register("reward")} />
        </FormRow>
        <Controller
          control={control}
          name="shouldNotify"
          render={({ field }) => <NotifyOption checked={field.value} onChange={field.onChange} />}
        />
        {submitting ? (
          <Button type="button" disabled className="self-start">
            Submitting...
          </Button>
        ) : (
          <Button type="submit" className="self-start">
            Create Bounty
          </Button>
        )}
      </form>
    </div>
  );
}
