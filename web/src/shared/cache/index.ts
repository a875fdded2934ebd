export { useEventCache, resetEventCache, BATCH_DELAY_MS } from "./store";
export type { RelayPool, QueryAnswer } from "./pool";
export { RelayStatusBoard, relayKey, type RelayConnection, type RelayStatusMap } from "./relay-status";
export { useRelayStatus } from "./use-relay-status";
export { cacheKeys, RELATED_PREFIX, type CacheKey, type RelatedPrefix } from "./cache-keys";
export { useEventQuery } from "./use-event-query";
export { usePagedList, type PagedList } from "./use-paged-list";
export type { NewEvents } from "./use-new-events";
export { FrameBatch, FRAME_WAIT_MS } from "./frame-batch";
export {
  useEventPublisher,
  publishEvent,
  broadcastEvent,
  type BroadcastReport,
  putFirst,
  removeFromLists,
  PublishError,
  NO_RELAY_ACCEPTED,
} from "./use-event-publisher";
export { applyToCachedLists } from "./apply-to-cached-lists";
export { useRelatedEventsQuery } from "./use-related-events-query";
export { useStableValue } from "./use-stable-value";
