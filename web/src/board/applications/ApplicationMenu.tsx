import type { ApplicationEvent, BountyEvent } from "@/board/model";
import { EventMenu } from "@/board/bounty/EventMenu";

type ApplicationMenuProps = { applicantEvent: ApplicationEvent; bountyEvent: BountyEvent };

export function ApplicationMenu({ applicantEvent }: ApplicationMenuProps) {
  return <EventMenu event={applicantEvent} label="Application options" />;
}
