// Asks a list's relays again (as F5 and Ctrl+R do in the desktop window).
import { RefreshCw } from "lucide-react";
import { cn } from "@/shared/lib";
import { Button } from "@/shared/ui/button";

export function RefreshButton({ busy, onRefresh }: { busy: boolean; onRefresh: () => void }) {
  return (
    <Button
      type="button"
      variant="ghost"
      size="sm"
      aria-label="Refresh"
      title="Refresh (F5)"
      disabled={busy}
      onClick={onRefresh}
    >
      <RefreshCw className={cn(busy && "animate-spin")} aria-hidden />
    </Button>
  );
}
