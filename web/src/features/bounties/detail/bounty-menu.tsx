import { copyWithNotice, EventMenu } from "@/shared/components";
import { createNaddr } from "@/shared/events";
import type { BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";
import { DropdownMenuItem } from "@/shared/ui/dropdown-menu";

export function BountyMenu({ bounty }: { bounty: BountyEvent }) {
  // The link others open the bounty with: its naddr, with the relays it was read from.
  const naddr = createNaddr(bounty, useSubRelays());
  return (
    <EventMenu event={bounty} label="Bounty options">
      {naddr && <DropdownMenuItem onSelect={() => void copyWithNotice(naddr, "link")}>Copy link</DropdownMenuItem>}
    </EventMenu>
  );
}
