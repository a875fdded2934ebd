// Before a hunter applies or hands in a solution: a poster pays the reward to
// the Lightning address in the hunter's profile, so a hunter without a
// usable one is told, and offered the profile form. It never blocks.
import { useCallback, useRef, useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { checkReceiving } from "@/features/reward-payment";
import { useEventCache, useStableValue } from "@/shared/cache";
import { profileContent } from "@/shared/profiles";
import { useSubRelays } from "@/shared/stores";
import { fetchNewestProfile } from "./api/newest-profile";
import { PayoutWarningDialog, type PayoutProblem } from "./payout-warning-dialog";
import { PROFILE_PATH } from "./profile-path";

const NO_ADDRESS = "Your profile has no Lightning address.";
const NO_PROFILE_READ = "No relay answered with your profile, so whether it has a Lightning address is unknown.";

export interface PayoutWarning {
  /** True when the hunter may be paid, or chose to go on without; false to stop here. */
  confirmPayable: () => Promise<boolean>;
  /** The hunter's address is being checked. */
  checking: boolean;
  /** The warning dialog, to be drawn by the caller. */
  dialog: ReactNode;
}

export function usePayoutWarning(viewer: string): PayoutWarning {
  const relays = useStableValue(useSubRelays());
  const navigate = useNavigate();
  const [checking, setChecking] = useState(false);
  const [problem, setProblem] = useState<PayoutProblem>();
  // The press waiting for the hunter's choice; presses meanwhile are ignored.
  const pending = useRef<((go: boolean) => void) | undefined>(undefined);
  const busy = useRef(false);
  // Once the hunter chose to go on, this bounty does not ask again.
  const goneOn = useRef(false);

  const confirmPayable = useCallback(async () => {
    if (goneOn.current) return true;
    if (busy.current) return false;
    busy.current = true;
    setChecking(true);
    let found: PayoutProblem | undefined;
    try {
      const cached = useEventCache.getState().profileMap[viewer];
      const { event, answered } = cached ? { event: cached, answered: true } : await fetchNewestProfile(viewer, relays);
      const content = profileContent(event);
      const result = await checkReceiving(content);
      if (!result.usable) {
        const address = result.label ?? (content.lud16?.trim() || content.lud06?.trim() || undefined);
        const missing = event || answered ? NO_ADDRESS : NO_PROFILE_READ;
        found = address ? { address, reason: result.reason } : { address, reason: missing };
      }
    } finally {
      setChecking(false);
    }
    if (!found) {
      busy.current = false;
      return true;
    }
    setProblem(found);
    return new Promise<boolean>((resolve) => {
      pending.current = resolve;
    });
  }, [viewer, relays]);

  const answer = (go: boolean) => {
    pending.current?.(go);
    pending.current = undefined;
    busy.current = false;
    goneOn.current = go;
    setProblem(undefined);
  };

  const dialog = (
    <PayoutWarningDialog
      problem={problem}
      onContinue={() => answer(true)}
      onCancel={() => answer(false)}
      onEditProfile={() => {
        answer(false);
        navigate(PROFILE_PATH);
      }}
    />
  );
  return { confirmPayable, checking, dialog };
}
