// The in-app path of a bounty's page, with the viewer's read relays as hints.
import { bountyPath, type BountyEvent } from "@/shared/model";
import { useRelaySettings } from "@/shared/stores";

export function useBountyPath(bounty: BountyEvent): string {
  const subRelays = useRelaySettings((s) => s.subRelays);
  return bountyPath(bounty, subRelays);
}
