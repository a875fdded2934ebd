// The in-app path of a bounty's page, with the viewer's read relays as hints.
import { bountyPath, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

export function useBountyPath(bounty: BountyEvent): string {
  const subRelays = useSubRelays();
  return bountyPath(bounty, subRelays);
}
