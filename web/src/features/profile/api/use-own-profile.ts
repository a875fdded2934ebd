// The signed-in user's newest profile for the form, asked of the read relays
// each time the form opens.
import { useCallback, useEffect, useState } from "react";
import type { NostrEvent } from "nostr-tools";
import { useStableValue } from "@/shared/cache";
import { useSubRelays } from "@/shared/stores";
import { fetchNewestProfile } from "./newest-profile";

export type OwnProfile =
  | { state: "loading" }
  // No relay answered: an empty form could wipe the profile, so none is shown.
  | { state: "unreachable" }
  | { state: "ready"; event: NostrEvent | undefined };

export function useOwnProfile(pubkey: string) {
  const relays = useStableValue(useSubRelays());
  const [profile, setProfile] = useState<OwnProfile>({ state: "loading" });
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    let current = true;
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setProfile({ state: "loading" });
    void fetchNewestProfile(pubkey, relays).then(({ event, answered }) => {
      if (!current) return;
      setProfile(event || answered ? { state: "ready", event } : { state: "unreachable" });
    });
    return () => {
      current = false;
    };
  }, [pubkey, relays, attempt]);

  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  /** The profile just saved is the one the form now edits. */
  const replace = useCallback((event: NostrEvent) => setProfile({ state: "ready", event }), []);
  return { profile, retry, replace };
}
