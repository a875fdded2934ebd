// Which applications of a bounty its poster has paid, by the zap receipts
// on the relays: each card starts the lookup of its own receipts (one
// batched query for every card), and the list reads them all at once, so
// every "Paid" label and every reward control reads the same answer.
import { useMemo } from "react";
import type { NostrEvent } from "nostr-tools";
import { useShallow } from "zustand/react/shallow";
import { cacheKeys, RELATED_PREFIX, useEventCache, useRelatedEventsQuery } from "@/shared/cache";
import {
  paidApplications,
  ZAP_RECEIPT_KIND,
  type ApplicationEvent,
  type BountyEvent,
  type PaidApplication,
} from "@/shared/model";
import { useSubRelays } from "@/shared/stores";

/** Starts the batched lookup of one application's zap receipts; whether it
 * has ended. The receipts are filed once every relay has answered: one that
 * does not show the payment must not read as "unpaid" while another relay
 * may still hold the one that does. */
export function useZapReceiptLookup(application: ApplicationEvent): boolean {
  const receipts = useRelatedEventsQuery(ZAP_RECEIPT_KIND, application.id, RELATED_PREFIX.zapReceipts, useSubRelays(), {
    progressive: false,
  });
  return receipts !== undefined;
}

const receiptsKey = (applicationId: string) => cacheKeys.related(RELATED_PREFIX.zapReceipts, applicationId);

/** The listed applications that the bounty's poster paid, as the receipts found so far show. */
export function usePaidApplications(bounty: BountyEvent, applications: readonly ApplicationEvent[]): PaidApplication[] {
  const receipts = useEventCache(
    useShallow((s) => applications.map((application) => s.eventMap[receiptsKey(application.id)])),
  );
  return useMemo(() => {
    const byId = new Map<string, readonly NostrEvent[] | undefined>(
      applications.map((application, i) => [application.id, receipts[i]]),
    );
    return paidApplications(applications, (id) => byId.get(id), bounty.pubkey);
  }, [applications, receipts, bounty.pubkey]);
}
