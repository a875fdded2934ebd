// The reward controls of one application card, with the applicant's profile
// looked up for them (the card offers them only once that profile was found).
import { useProfile } from "@/shared/profiles";
import { RewardButton, type RewardButtonProps } from "./reward-button";

export type RewardControlProps = Omit<RewardButtonProps, "recipientMetadata">;

export function RewardControl(props: RewardControlProps) {
  const { event } = useProfile(props.application.pubkey);
  if (!event) return null;
  return <RewardButton {...props} recipientMetadata={event} />;
}
