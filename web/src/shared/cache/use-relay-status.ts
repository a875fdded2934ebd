// Every relay's connection state, redrawn as connections open, fail or close.
import { useSyncExternalStore } from "react";
import type { RelayStatusMap } from "./relay-status";
import { useEventCache } from "./store";

export function useRelayStatus(): RelayStatusMap {
  const { status } = useEventCache((s) => s.pool);
  return useSyncExternalStore(status.subscribe, status.snapshot);
}
