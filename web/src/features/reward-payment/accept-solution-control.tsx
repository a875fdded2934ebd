// "Accept Solution" for one application card, with the applicant's profile
// looked up for it (the card offers it only once that profile was found).
import { useProfile } from "@/shared/profiles";
import type { ApplicationEvent, BountyEvent } from "@/shared/model";
import { AcceptSolutionButton } from "./accept-solution-button";

type AcceptSolutionProps = { application: ApplicationEvent; bounty: BountyEvent };

export function AcceptSolution({ application, bounty }: AcceptSolutionProps) {
  const { event } = useProfile(application.pubkey);
  if (!event) return null;
  return <AcceptSolutionButton applicationEvent={application} bountyEvent={bounty} recipientMetadata={event} />;
}
