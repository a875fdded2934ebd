// The three-dot options menu of bounties and applications.
import { useState } from "react";
import type { NostrEvent } from "nostr-tools";
import { EllipsisVertical } from "lucide-react";
import { Button } from "@/components/ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@/components/ui/dropdown-menu";
import { RawEventDialog } from "./RawEventDialog";
import { useBroadcast } from "./useBroadcast";

export function EventMenu({ event, label }: { event: NostrEvent; label: string }) {
  const [rawOpen, setRawOpen] = useState(false);
  const { broadcast, busy } = useBroadcast();
  return (
    <>
      {/* Not modal, so the dialog it opens is not blocked by the closing menu. */}
      <DropdownMenu modal={false}>
        <DropdownMenuTrigger asChild>
          <Button variant="outline" size="icon" aria-label={label}>
            <EllipsisVertical />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem disabled={busy} onSelect={() => void broadcast(event)}>
            Broadcast
          </DropdownMenuItem>
          <DropdownMenuItem onSelect={() => setRawOpen(true)}>View Raw</DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <RawEventDialog open={rawOpen} setOpen={setRawOpen} event={event} />
    </>
  );
}

export function BountyMenu({ bounty }: { bounty: NostrEvent }) {
  return <EventMenu event={bounty} label="Bounty options" />;
}
