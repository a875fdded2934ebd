export { useEventCache, resetEventCache, BATCH_DELAY_MS, type EventCache } from "./store";
export { createRelayPool, RELAY_WAIT_MS, type RelayPool } from "./pool";
export { PendingBatch, type BatchRunner } from "./batch";
export { newestFirst, joinById } from "./order";
export { useEventQuery, type EventQuery, type EventQueryOptions, type QueryStatus } from "./use-event-query";
export {
  useEventPublisher,
  PublishError,
  NO_RELAY_ACCEPTED,
  type EventPublisher,
  type PublishStatus,
} from "./use-event-publisher";
export { useRelatedEventsQuery, relatedKey } from "./use-related-events-query";
export { useStableValue } from "./use-stable-value";
