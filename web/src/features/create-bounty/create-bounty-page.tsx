// "/create": the form with which a poster offers a bounty.
import { usePostBounty } from "./api/use-post-bounty";
import { draftKeys } from "./bounty-draft";
import { BOUNTY_FORM_DEFAULTS } from "./bounty-form-schema";
import { BountyForm } from "./bounty-form";

export function CreateBountyPage() {
  const { postBounty, submitting } = usePostBounty();
  return (
    <BountyForm
      heading="Create Bounty"
      submitLabel="Create Bounty"
      pristine={BOUNTY_FORM_DEFAULTS}
      draftKey={draftKeys.create()}
      withNotify
      onSubmit={postBounty}
      submitting={submitting}
    />
  );
}
