export { useEventCache, resetEventCache, BATCH_DELAY_MS, type EventCache } from "./store";
export type { RelayPool } from "./pool";
export { cacheKeys, RELATED_PREFIX, type CacheKey, type RelatedPrefix } from "./cache-keys";
export { useEventQuery, type EventQuery, type EventQueryOptions, type QueryStatus } from "./use-event-query";
export {
  useEventPublisher,
  PublishError,
  NO_RELAY_ACCEPTED,
  type EventPublisher,
  type PublishStatus,
} from "./use-event-publisher";
export { useRelatedEventsQuery } from "./use-related-events-query";
export { useStableValue } from "./use-stable-value";
