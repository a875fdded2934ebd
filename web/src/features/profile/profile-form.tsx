// The form of the signed-in user's profile, filled from the newest one. The
// Lightning address is checked with its service before saving; one that
// fails may still be saved once the user confirms.
import { useMemo, useState } from "react";
import { useForm, useWatch } from "react-hook-form";
import type { NostrEvent } from "nostr-tools";
import { profileContent } from "@/shared/profiles";
import { Button } from "@/shared/ui/button";
import { Input } from "@/shared/ui/input";
import { Label } from "@/shared/ui/label";
import { Textarea } from "@/shared/ui/textarea";
import { AddressCheckNote, ADDRESS_CHECK_ID } from "./address-check-note";
import { useSaveProfile } from "./api/use-save-profile";
import { PROFILE_FIELDS, fieldsOf, type ProfileFields } from "./profile-fields";
import { SaveAnywayDialog } from "./save-anyway-dialog";
import { useAddressCheck } from "./use-address-check";

type ProfileFormProps = {
  pubkey: string;
  /** The newest profile; undefined for a key that has none yet. */
  previous: NostrEvent | undefined;
  onSaved: (event: NostrEvent) => void;
};

type Doubt = { values: ProfileFields; address: string; reason: string };

export function ProfileForm({ pubkey, previous, onSaved }: ProfileFormProps) {
  const initial = useMemo(() => fieldsOf(profileContent(previous)), [previous]);
  const { register, handleSubmit, control } = useForm<ProfileFields>({ defaultValues: initial });
  const address = (useWatch({ control, name: "lud16" }) ?? "").trim();
  const { check, stateOf } = useAddressCheck();
  const { save, saving } = useSaveProfile(pubkey);
  const [doubt, setDoubt] = useState<Doubt>();
  const [checking, setChecking] = useState(false);

  async function store(values: ProfileFields) {
    const saved = await save(previous, initial, values);
    if (saved) onSaved(saved);
  }

  async function submit(values: ProfileFields) {
    const typed = values.lud16.trim();
    if (typed) {
      setChecking(true);
      const result = await check(typed).finally(() => setChecking(false));
      if (!result.usable) {
        setDoubt({ values, address: typed, reason: result.reason });
        return;
      }
    }
    await store(values);
  }

  const checkTyped = () => {
    if (address) void check(address);
  };
  const checkAgain = () => {
    if (address) void check(address, { again: true });
  };

  return (
    <form noValidate onSubmit={handleSubmit(submit)} className="flex flex-col gap-6">
      {PROFILE_FIELDS.map(({ key, label, multiline }) => {
        const registration = register(key, key === "lud16" ? { onBlur: checkTyped } : undefined);
        return (
          <div key={key} className="flex flex-col gap-2">
            <Label htmlFor={key}>{label}</Label>
            {multiline ? (
              <Textarea id={key} className="min-h-24" {...registration} />
            ) : key === "lud16" ? (
              <div className="flex gap-2">
                <Input id={key} placeholder="name@domain" aria-describedby={ADDRESS_CHECK_ID} {...registration} />
                <Button type="button" variant="outline" disabled={!address} onClick={checkAgain}>
                  Check
                </Button>
              </div>
            ) : (
              <Input id={key} {...registration} />
            )}
            {key === "lud16" && <AddressCheckNote state={stateOf(address)} />}
          </div>
        );
      })}
      <Button type="submit" className="self-start" disabled={saving || checking}>
        {saving ? "Saving…" : "Save Profile"}
      </Button>
      <SaveAnywayDialog
        doubt={doubt}
        onCancel={() => setDoubt(undefined)}
        onConfirm={() => {
          const values = doubt?.values;
          setDoubt(undefined);
          if (values) void store(values);
        }}
      />
    </form>
  );
}
