import type { ApplicationEvent, BountyEvent } from "@/shared/model";
import { usePaid } from "./api/use-paid";

/** "Paid" once a receipt shows that the poster zapped this application. */
export function PaidLabel({ application, bounty }: { application: ApplicationEvent; bounty: BountyEvent }) {
  if (!usePaid(application, bounty)) return null;
  return <span className="text-sm font-medium text-green-500">Paid</span>;
}
