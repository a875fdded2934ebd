// The three-dot options menu of bounties and applications.
import { useState, type ReactNode } from "react";
import type { NostrEvent } from "nostr-tools";
import { EllipsisVertical } from "lucide-react";
import { Button } from "@/shared/ui/button";
import { DropdownMenuItem } from "@/shared/ui/dropdown-menu";
import { BroadcastMenu } from "./broadcast-menu";
import { RawEventDialog } from "./raw-event-dialog";

// `children`: further items after "View Raw".
export function EventMenu({ event, label, children }: { event: NostrEvent; label: string; children?: ReactNode }) {
  const [rawOpen, setRawOpen] = useState(false);
  const trigger = (
    <Button variant="outline" size="icon" aria-label={label}>
      <EllipsisVertical />
    </Button>
  );
  return (
    <>
      <BroadcastMenu event={event} trigger={trigger}>
        <DropdownMenuItem onSelect={() => setRawOpen(true)}>View Raw</DropdownMenuItem>
        {children}
      </BroadcastMenu>
      <RawEventDialog open={rawOpen} setOpen={setRawOpen} event={event} />
    </>
  );
}
