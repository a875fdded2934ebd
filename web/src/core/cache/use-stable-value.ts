import { useRef } from "react";

// The same object for as long as the value stays equal by JSON text, so that
// a filter or relay list rebuilt on every render starts no new work.
export function useStableValue<T>(value: T): T {
  const ref = useRef<{ text: string; value: T } | null>(null);
  const text = JSON.stringify(value) ?? "";
  if (ref.current === null || ref.current.text !== text) ref.current = { text, value };
  return ref.current.value;
}
