// Whether the bounty's poster has paid an application: its zap receipts are
// looked up in the application-wide batch, one query for every card.
import { RELATED_PREFIX, useRelatedEventsQuery } from "@/shared/cache";
import { isPaymentReceipt, ZAP_RECEIPT_KIND, type ApplicationEvent, type BountyEvent } from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

export function usePaid(application: ApplicationEvent, bounty: BountyEvent): boolean {
  const subRelays = useSubRelays();
  const receipts = useRelatedEventsQuery(ZAP_RECEIPT_KIND, application.id, RELATED_PREFIX.zapReceipts, subRelays);
  return receipts?.some((receipt) => isPaymentReceipt(receipt, application.id, bounty.pubkey)) ?? false;
}
