export { useEventCache, resetEventCache, BATCH_DELAY_MS } from "./store";
export type { RelayPool } from "./pool";
export { cacheKeys, RELATED_PREFIX, type CacheKey, type RelatedPrefix } from "./cache-keys";
export { useEventQuery } from "./use-event-query";
export { usePagedList, type PagedList } from "./use-paged-list";
export {
  useEventPublisher,
  publishEvent,
  putFirst,
  removeFromLists,
  PublishError,
  NO_RELAY_ACCEPTED,
} from "./use-event-publisher";
export { useRelatedEventsQuery } from "./use-related-events-query";
export { useStableValue } from "./use-stable-value";
