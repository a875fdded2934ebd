import type { NostrEvent } from "nostr-tools";
import { EllipsisVertical } from "lucide-react";
import { Button } from "@/components/ui/button";
import { BroadcastMenu } from "@/board/bounty/BroadcastMenu";

export function ProfileActionsMenu({ profile }: { profile: NostrEvent }) {
  const trigger = (
    <Button variant="ghost" size="sm" aria-label="Profile options">
      <EllipsisVertical className="size-4" />
    </Button>
  );
  return <BroadcastMenu event={profile} trigger={trigger} />;
}
