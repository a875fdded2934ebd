import type { NostrEvent } from "nostr-tools";
import * as nip19 from "nostr-tools/nip19";
import { EllipsisVertical } from "lucide-react";
import { BroadcastMenu, copyWithNotice } from "@/shared/components";
import { Button } from "@/shared/ui/button";
import { DropdownMenuItem } from "@/shared/ui/dropdown-menu";

export function ProfileActionsMenu({ profile }: { profile: NostrEvent }) {
  const trigger = (
    <Button variant="ghost" size="sm" aria-label="Profile options">
      <EllipsisVertical className="size-4" />
    </Button>
  );
  return (
    <BroadcastMenu event={profile} trigger={trigger}>
      <DropdownMenuItem onSelect={() => void copyWithNotice(nip19.npubEncode(profile.pubkey), "npub")}>
        Copy npub
      </DropdownMenuItem>
    </BroadcastMenu>
  );
}
