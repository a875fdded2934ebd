// Keeps what the user is reading in place while a list grows above it:
// `keep(change)` notes where the first item still in view stands, makes the
// change, and once it is drawn scrolls by as much as that item moved. When
// the list's own top is in view the user is looking at its head, and new
// items show there.
import { useCallback, useLayoutEffect, useRef } from "react";

export function useScrollAnchor<T extends HTMLElement>() {
  const list = useRef<T>(null);
  const anchor = useRef<{ item: Element; top: number } | null>(null);

  useLayoutEffect(() => {
    const held = anchor.current;
    if (!held) return;
    anchor.current = null;
    if (!held.item.isConnected) return;
    const moved = held.item.getBoundingClientRect().top - held.top;
    if (moved !== 0) window.scrollBy(0, moved);
  });

  const keep = useCallback((change: () => void) => {
    const element = list.current;
    if (element && element.getBoundingClientRect().top < 0) {
      const item = [...element.children].find((child) => child.getBoundingClientRect().bottom > 0);
      if (item) anchor.current = { item, top: item.getBoundingClientRect().top };
    }
    change();
  }, []);

  return { list, keep };
}
