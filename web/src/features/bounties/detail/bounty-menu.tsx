import { EventMenu } from "@/shared/components";
import type { BountyEvent } from "@/shared/model";

export function BountyMenu({ bounty }: { bounty: BountyEvent }) {
  return <EventMenu event={bounty} label="Bounty options" />;
}
