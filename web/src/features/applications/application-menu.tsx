// An application's options: "View Raw" and the broadcast for anyone; "Delete"
// (withdraw) for its author while it is known not to be paid.
import { useState } from "react";
import { EventMenu } from "@/shared/components";
import type { ApplicationEvent, BountyEvent } from "@/shared/model";
import { useSession } from "@/shared/stores";
import { DropdownMenuItem } from "@/shared/ui/dropdown-menu";
import { useWithdrawApplication } from "./api/use-withdraw-application";
import { WithdrawApplicationDialog } from "./withdraw-application-dialog";

type ApplicationMenuProps = {
  applicantEvent: ApplicationEvent;
  bountyEvent: BountyEvent;
  /** The receipts lookup has ended and found no payment for it. */
  knownUnpaid: boolean;
};

export function ApplicationMenu({ applicantEvent, bountyEvent, knownUnpaid }: ApplicationMenuProps) {
  const viewer = useSession((s) => s.pubkey);
  const [confirming, setConfirming] = useState(false);
  const withdrawable = viewer === applicantEvent.pubkey && knownUnpaid;
  return (
    <>
      <EventMenu event={applicantEvent} label="Application options">
        {withdrawable && <DropdownMenuItem onSelect={() => setConfirming(true)}>Delete</DropdownMenuItem>}
      </EventMenu>
      {withdrawable && (
        <WithdrawConfirmation
          bounty={bountyEvent}
          application={applicantEvent}
          open={confirming}
          onOpenChange={setConfirming}
        />
      )}
    </>
  );
}

type WithdrawConfirmationProps = {
  bounty: BountyEvent;
  application: ApplicationEvent;
  open: boolean;
  onOpenChange: (open: boolean) => void;
};

function WithdrawConfirmation({ bounty, application, open, onOpenChange }: WithdrawConfirmationProps) {
  const { withdraw, busy } = useWithdrawApplication(bounty, application);
  async function confirm() {
    if (await withdraw()) onOpenChange(false);
  }
  return <WithdrawApplicationDialog open={open} onOpenChange={onOpenChange} onConfirm={confirm} busy={busy} />;
}
