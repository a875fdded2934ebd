// A screen's answer to the desktop window's refresh request (F5, Ctrl+R).
import { useEffect, useRef } from "react";
import { onRefreshRequest } from "@/shared/bridge";

export function useRefreshRequest(refresh: () => void): void {
  const latest = useRef(refresh);
  useEffect(() => {
    latest.current = refresh;
  });
  useEffect(() => onRefreshRequest(() => latest.current()), []);
}
