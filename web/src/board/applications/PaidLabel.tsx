import { useRelatedEventsQuery } from "@/core/cache";
import { useRelaySettings } from "@/core/stores/relay-settings";
import { ZAP_RECEIPT_KIND, type ApplicationEvent, type BountyEvent } from "@/board/model";
import { isPaymentReceipt } from "./zapReceipt";

/** "Paid" once a receipt shows that the poster zapped this application. */
export function PaidLabel({ application, bounty }: { application: ApplicationEvent; bounty: BountyEvent }) {
  const subRelays = useRelaySettings((s) => s.subRelays);
  const receipts = useRelatedEventsQuery(ZAP_RECEIPT_KIND, application.id, "9735", subRelays);
  const paid = receipts?.some((receipt) => isPaymentReceipt(receipt, application.id, bounty.pubkey)) ?? false;
  if (!paid) return null;
  return <span className="text-sm font-medium text-green-500">Paid</span>;
}
