import type { NostrEvent } from "nostr-tools";
import { EllipsisVertical } from "lucide-react";
import { Button } from "@/components/ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@/components/ui/dropdown-menu";
import { useBroadcast } from "@/board/bounty/useBroadcast";

export function ProfileActionsMenu({ profile }: { profile: NostrEvent }) {
  const { broadcast, busy } = useBroadcast();
  return (
    <DropdownMenu modal={false}>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="sm" aria-label="Profile options">
          <EllipsisVertical className="size-4" />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem disabled={busy} onSelect={() => void broadcast(profile)}>
          Broadcast
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
