// How a hunter takes part in an open bounty: "I'm Interested" first, then
// "Submit Solution", then "Update Solution" as often as needed. Nothing is
// offered until the viewer's own application has been looked up.
import { useState } from "react";
import { Lightbulb, SquareCheck, UserPlus, type LucideIcon } from "lucide-react";
import { usePayoutWarning } from "@/features/profile";
import {
  applicationStatus,
  bountyReward,
  bountyStatus,
  type ApplicationEvent,
  type ApplicationStatus,
  type BountyEvent,
} from "@/shared/model";
import { Button } from "@/shared/ui/button";
import { useApply } from "./api/use-apply";
import { useOwnApplication } from "./api/use-own-application";
import { SolutionDialog } from "./solution-dialog";

type ApplyControlProps = { bounty: BountyEvent; pubkey?: string };

/** Offered to a signed-in viewer on an open bounty of someone else. */
export function ApplyControl({ bounty, pubkey }: ApplyControlProps) {
  // Each attempt is a fresh lookup: a remount asks the relays again.
  const [attempt, setAttempt] = useState(0);
  if (!pubkey || pubkey === bounty.pubkey || bountyStatus(bounty) !== "open") return null;
  return <OwnApplicationGate key={attempt} bounty={bounty} viewer={pubkey} retry={() => setAttempt((n) => n + 1)} />;
}

type GateProps = { bounty: BountyEvent; viewer: string; retry: () => void };

function OwnApplicationGate({ bounty, viewer, retry }: GateProps) {
  const lookup = useOwnApplication(bounty, viewer);
  if (lookup.state === "checking") {
    return (
      <Button size="sm" disabled data-testid="apply-checking">
        checking…
      </Button>
    );
  }
  if (lookup.state === "unknown") {
    return (
      <div className="flex items-center gap-2 text-sm text-muted-foreground" data-testid="apply-unknown">
        Your application could not be checked.
        <Button size="sm" variant="outline" onClick={retry}>
          Retry
        </Button>
      </div>
    );
  }
  return <ApplyButton bounty={bounty} viewer={viewer} own={lookup.application} />;
}

// The button for the viewer's application so far ("none": not applied yet).
const BUTTONS: Record<"none" | ApplicationStatus, { label: string; Icon: LucideIcon }> = {
  none: { label: "I'm Interested", Icon: UserPlus },
  applied: { label: "Submit Solution", Icon: SquareCheck },
  submitted: { label: "Update Solution", Icon: Lightbulb },
};

type ApplyButtonProps = { bounty: BountyEvent; viewer: string; own: ApplicationEvent | undefined };

function ApplyButton({ bounty, viewer, own }: ApplyButtonProps) {
  const { apply, busy: applying } = useApply(bounty, viewer, own);
  const payout = usePayoutWarning(viewer);
  const busy = applying || payout.checking;
  const [dialogOpen, setDialogOpen] = useState(false);
  // What the viewer typed since the dialog opened; until then the current solution.
  const [draft, setDraft] = useState<string>();

  const status = own ? applicationStatus(own) : "none";
  if (!status) return null;
  const { label, Icon } = BUTTONS[status];
  // Unless the viewer typed, a replacement keeps the newest solution.
  const message = draft ?? own?.content ?? "";

  async function showInterest() {
    if (!(await payout.confirmPayable())) return;
    await apply({ status: "applied", content: "" });
  }

  function openDialog() {
    // The dialog always opens with the solution as it stands, not with text
    // left from an earlier opening.
    setDraft(undefined);
    setDialogOpen(true);
  }

  async function submitSolution() {
    if (!(await payout.confirmPayable())) return;
    // A refused or failed signature keeps the dialog open with the typed text.
    if (!(await apply({ status: "submitted", content: message }))) return;
    setDraft(undefined);
    setDialogOpen(false);
  }

  return (
    <>
      <Button size="sm" disabled={busy} onClick={status === "none" ? showInterest : openDialog}>
        <Icon />
        {label}
      </Button>
      <SolutionDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        reward={bountyReward(bounty)}
        message={message}
        onMessageChange={setDraft}
        onSubmit={submitSolution}
        busy={busy}
      />
      {payout.dialog}
    </>
  );
}
