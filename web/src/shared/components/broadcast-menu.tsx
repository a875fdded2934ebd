// A three-dot options menu whose first item republishes its event; further
// items follow it. The publisher lives with the menu, not the item, so a
// reopened menu still shows "Broadcast" disabled while a publication runs.
import type { ReactNode } from "react";
import type { NostrEvent } from "nostr-tools";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/shared/ui/dropdown-menu";
import { useBroadcast } from "./use-broadcast";

type BroadcastMenuProps = { event: NostrEvent; trigger: ReactNode; children?: ReactNode };

export function BroadcastMenu({ event, trigger, children }: BroadcastMenuProps) {
  const { broadcast, busy } = useBroadcast();
  return (
    // Not modal, so a dialog opened from an item is not blocked by the closing menu.
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild>{trigger}</DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem disabled={busy} onSelect={() => void broadcast(event)}>
          Broadcast
        </DropdownMenuItem>
        {children}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
