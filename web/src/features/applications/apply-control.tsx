// How a hunter takes part in an open bounty: "I'm Interested" first, then
// "Submit Solution", then "Update Solution" as often as needed.
import { useState } from "react";
import { Lightbulb, SquareCheck, UserPlus, type LucideIcon } from "lucide-react";
import { usePayoutWarning } from "@/features/profile";
import { applicationStatus, bountyReward, bountyStatus, type ApplicationStatus, type BountyEvent } from "@/shared/model";
import { Button } from "@/shared/ui/button";
import { useApply } from "./api/use-apply";
import { useOwnApplication } from "./api/use-own-application";
import { SolutionDialog } from "./solution-dialog";

type ApplyControlProps = { bounty: BountyEvent; pubkey?: string };

/** Offered to a signed-in viewer on an open bounty of someone else. */
export function ApplyControl({ bounty, pubkey }: ApplyControlProps) {
  if (!pubkey || pubkey === bounty.pubkey || bountyStatus(bounty) !== "open") return null;
  return <ApplyButton bounty={bounty} viewer={pubkey} />;
}

// The button for the viewer's application so far ("none": not applied yet).
const BUTTONS: Record<"none" | ApplicationStatus, { label: string; Icon: LucideIcon }> = {
  none: { label: "I'm Interested", Icon: UserPlus },
  applied: { label: "Submit Solution", Icon: SquareCheck },
  submitted: { label: "Update Solution", Icon: Lightbulb },
};

function ApplyButton({ bounty, viewer }: { bounty: BountyEvent; viewer: string }) {
  const own = useOwnApplication(bounty, viewer);
  const { apply, busy: applying } = useApply(bounty, viewer, own);
  const payout = usePayoutWarning(viewer);
  const busy = applying || payout.checking;
  const [dialogOpen, setDialogOpen] = useState(false);
  // What the viewer typed; until then the current solution, ready to be updated.
  const [draft, setDraft] = useState<string>();

  const status = own ? applicationStatus(own) : "none";
  if (!status) return null;
  const { label, Icon } = BUTTONS[status];

  async function showInterest() {
    if (!(await payout.confirmPayable())) return;
    if (await apply({ status: "applied", content: "" })) setDialogOpen(false);
  }

  async function submitSolution() {
    if (!(await payout.confirmPayable())) return;
    if (!(await apply({ status: "submitted", content: draft ?? own?.content ?? "" }))) return;
    setDraft(undefined);
    setDialogOpen(false);
  }

  return (
    <>
      <Button size="sm" disabled={busy} onClick={status === "none" ? showInterest : () => setDialogOpen(true)}>
        <Icon />
        {label}
      </Button>
      <SolutionDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        reward={bountyReward(bounty)}
        message={draft ?? own?.content ?? ""}
        onMessageChange={setDraft}
        onSubmit={submitSolution}
        busy={busy}
      />
      {payout.dialog}
    </>
  );
}
