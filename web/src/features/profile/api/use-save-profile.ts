// Saving the form: sign the replacement profile, publish it to the publish
// relays, and put it in the profile cache so names and pictures change at once.
import { useRef, useState } from "react";
import type { NostrEvent } from "nostr-tools";
import { PublishError, publishEvent, useEventCache } from "@/shared/cache";
import { showPublishFailure } from "@/shared/components";
import { signNostrEvent } from "@/shared/events";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import type { ProfileFields } from "../profile-fields";
import { unsignedProfile } from "../profile-record";

const KEY_MISMATCH = "Your signer holds a different key than the one you signed in with";

export function useSaveProfile(pubkey: string) {
  const pubRelays = usePubRelays();
  const [saving, setSaving] = useState(false);
  // One press, one event.
  const inFlight = useRef(false);

  /** The published profile, or undefined when it was not signed or no relay took it (the user is told). */
  async function save(previous: NostrEvent | undefined, initial: ProfileFields, edited: ProfileFields): Promise<NostrEvent | undefined> {
    if (inFlight.current) return undefined;
    inFlight.current = true;
    setSaving(true);
    try {
      const signed = await signNostrEvent(unsignedProfile(pubkey, previous, initial, edited));
      if (!signed) {
        toast.error("Profile not signed", { description: "Your signer did not sign the profile. Nothing was saved." });
        return undefined;
      }
      // The fields kept are this key's: they must not become another key's profile.
      if (signed.pubkey !== pubkey) {
        toast.error("Profile not saved", { description: `${KEY_MISMATCH}. Sign in again with the key in your signer.` });
        return undefined;
      }
      await publishEvent(pubRelays, signed);
      useEventCache.getState().addProfile(pubkey, signed);
      toast.success("Profile saved");
      return signed;
    } catch (error) {
      if (!(error instanceof PublishError)) throw error;
      showPublishFailure(error);
      return undefined;
    } finally {
      inFlight.current = false;
      setSaving(false);
    }
  }

  return { save, saving };
}
