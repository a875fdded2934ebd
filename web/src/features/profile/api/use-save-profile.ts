// Saving the form: sign the replacement profile, publish it to the publish
// relays, and put it in the profile cache so names and pictures change at once.
import { useRef, useState } from "react";
import type { NostrEvent } from "nostr-tools";
import { publishEvent, useEventCache } from "@/shared/cache";
import { signAndPublish } from "@/shared/components";
import { usePubRelays } from "@/shared/stores";
import { toast } from "@/shared/ui/sonner";
import type { ProfileFields } from "../profile-fields";
import { unsignedProfile } from "../profile-record";

export function useSaveProfile(pubkey: string) {
  const pubRelays = usePubRelays();
  const [saving, setSaving] = useState(false);
  // One press, one event.
  const inFlight = useRef(false);

  /** The published profile, or undefined when it was not signed or no relay took it (the user is told). */
  async function save(
    previous: NostrEvent | undefined,
    initial: ProfileFields,
    edited: ProfileFields,
  ): Promise<NostrEvent | undefined> {
    if (inFlight.current) return undefined;
    inFlight.current = true;
    setSaving(true);
    try {
      // The fields kept are this key's: they must never become another key's profile.
      const record = unsignedProfile(pubkey, previous, initial, edited);
      const signed = await signAndPublish(record, pubkey, (event) => publishEvent(pubRelays, event));
      if (!signed) return undefined;
      useEventCache.getState().addProfile(pubkey, signed);
      toast.success("Profile saved");
      return signed;
    } finally {
      inFlight.current = false;
      setSaving(false);
    }
  }

  return { save, saving };
}
