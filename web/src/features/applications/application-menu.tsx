import { EventMenu } from "@/shared/components";
import type { ApplicationEvent, BountyEvent } from "@/shared/model";

type ApplicationMenuProps = { applicantEvent: ApplicationEvent; bountyEvent: BountyEvent };

export function ApplicationMenu({ applicantEvent }: ApplicationMenuProps) {
  return <EventMenu event={applicantEvent} label="Application options" />;
}
