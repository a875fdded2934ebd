import { useState } from "react";
import { useNavigate } from "react-router";
import { copyWithNotice, EventMenu } from "@/shared/components";
import { createNaddr } from "@/shared/events";
import { bountyStatus, type BountyEvent } from "@/shared/model";
import { useSession, useSubRelays } from "@/shared/stores";
import { DropdownMenuItem } from "@/shared/ui/dropdown-menu";
import { useWithdrawBounty } from "../api/use-withdraw-bounty";
import { WithdrawBountyDialog } from "./withdraw-bounty-dialog";

export function BountyMenu({ bounty }: { bounty: BountyEvent }) {
  // The link others open the bounty with: its naddr, with the relays it was read from.
  const naddr = createNaddr(bounty, useSubRelays());
  const navigate = useNavigate();
  const viewer = useSession((s) => s.pubkey);
  const { withdraw, withdrawing } = useWithdrawBounty(bounty);
  const [confirming, setConfirming] = useState(false);
  // A completed bounty names who was paid; it stays as it is.
  const ownOpenBounty = viewer === bounty.pubkey && bountyStatus(bounty) === "open";

  async function confirmWithdrawal() {
    await withdraw();
    setConfirming(false);
  }

  return (
    <>
      <EventMenu event={bounty} label="Bounty options">
        {naddr && <DropdownMenuItem onSelect={() => void copyWithNotice(naddr, "link")}>Copy link</DropdownMenuItem>}
        {ownOpenBounty && naddr && (
          <DropdownMenuItem onSelect={() => void navigate(`/edit/${naddr}`)}>Edit Bounty</DropdownMenuItem>
        )}
        {ownOpenBounty && <DropdownMenuItem onSelect={() => setConfirming(true)}>Delete Bounty</DropdownMenuItem>}
      </EventMenu>
      <WithdrawBountyDialog
        open={confirming}
        busy={withdrawing}
        onConfirm={() => void confirmWithdrawal()}
        onCancel={() => setConfirming(false)}
      />
    </>
  );
}
