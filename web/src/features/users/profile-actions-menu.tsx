import type { NostrEvent } from "nostr-tools";
import { EllipsisVertical } from "lucide-react";
import { BroadcastMenu } from "@/shared/components";
import { Button } from "@/shared/ui/button";

export function ProfileActionsMenu({ profile }: { profile: NostrEvent }) {
  const trigger = (
    <Button variant="ghost" size="sm" aria-label="Profile options">
      <EllipsisVertical className="size-4" />
    </Button>
  );
  return <BroadcastMenu event={profile} trigger={trigger} />;
}
