import { useMemo } from "react";

// The same value for as long as it stays equal by JSON text, so that a filter
// or relay list rebuilt on every render starts no new work. What comes back
// is the value as JSON reads it: filters and relay lists lose nothing.
export function useStableValue<T>(value: T): T {
  const text = JSON.stringify(value);
  return useMemo(() => (text === undefined ? undefined : JSON.parse(text)) as T, [text]);
}
