// "/edit/:naddr": the bounty form filled with the poster's own open bounty.
import { useMemo } from "react";
import { useParams } from "react-router";
import { useApplications } from "@/features/applications";
import { parseBountyAddress, useBounty, type BountyPointer } from "@/features/bounties";
import { InvalidAddressScreen } from "@/shared/components";
import { bountyAddress, bountyStatus, type BountyEvent } from "@/shared/model";
import { useSession } from "@/shared/stores";
import { useSaveBounty } from "./api/use-save-bounty";
import { draftKeys } from "./bounty-draft";
import { BountyForm } from "./bounty-form";
import { formInputOf } from "./edited-bounty";

function Notice({ text }: { text: string }) {
  return <p className="py-10 text-center text-lg text-muted-foreground">{text}</p>;
}

// Why the reward cannot change, or undefined when it can: hunters applied for
// the reward they saw, so it is fixed once anyone has (or may have) applied.
function useRewardLock(bounty: BountyEvent): string | undefined {
  const { events, busy, unreachable } = useApplications(bounty);
  if (events.length > 0) return "The reward can no longer change: a hunter has applied to this bounty.";
  if (busy) return "Checking for applications…";
  if (unreachable) return "The reward cannot change now: no relay answered whether anyone has applied.";
  return undefined;
}

function EditForm({ bounty }: { bounty: BountyEvent }) {
  const rewardLocked = useRewardLock(bounty);
  const { saveBounty, saving } = useSaveBounty(bounty, { keepReward: rewardLocked !== undefined });
  const pristine = useMemo(() => formInputOf(bounty), [bounty]);
  return (
    <BountyForm
      heading="Edit Bounty"
      submitLabel="Save Changes"
      pristine={pristine}
      draftKey={draftKeys.edit(bountyAddress(bounty))}
      rewardLocked={rewardLocked}
      withNotify={false}
      onSubmit={saveBounty}
      submitting={saving}
    />
  );
}

function EditBounty({ pointer }: { pointer: BountyPointer }) {
  const { bounty, withdrawn, settled } = useBounty(pointer);
  const viewer = useSession((s) => s.pubkey);
  if (withdrawn) return <Notice text="This bounty was withdrawn by its author." />;
  // The form starts from the newest version, which a slower relay may hold.
  if (!bounty || !settled) return null;
  if (bounty.pubkey !== viewer) return <Notice text="Only the bounty's author can edit it." />;
  if (bountyStatus(bounty) !== "open") return <Notice text="A completed bounty can no longer be edited." />;
  // A newer version (saved elsewhere meanwhile) starts the form afresh.
  return <EditForm key={bounty.id} bounty={bounty} />;
}

export function EditBountyPage() {
  const { naddr } = useParams();
  const pointer = useMemo(() => parseBountyAddress(naddr), [naddr]);
  if (!pointer) return <InvalidAddressScreen message="Invalid Bounty Address" />;
  return <EditBounty key={naddr} pointer={pointer} />;
}
