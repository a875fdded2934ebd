import { useEffect, useState } from "react";
import { LoaderCircle } from "lucide-react";

// Shown while a screen's code loads. It stays empty for the first moment, so
// that a fast load (the usual case, from memory or cache) does not flash it.
const SHOW_AFTER_MS = 300;

export function ScreenLoading() {
  const [visible, setVisible] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setVisible(true), SHOW_AFTER_MS);
    return () => clearTimeout(timer);
  }, []);
  if (!visible) return null;
  return (
    <div role="status" aria-label="Loading" className="flex justify-center py-16 text-muted-foreground">
      <LoaderCircle className="size-6 animate-spin" />
    </div>
  );
}
