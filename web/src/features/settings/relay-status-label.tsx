// One relay's connection state, live: a coloured dot and a word, with the
// reason when the connection failed.
import { relayKey, useRelayStatus, type RelayConnection } from "@/shared/cache";
import { cn } from "@/shared/lib";

type Shown = { text: string; dot: string; state: RelayConnection["state"] | "unused" };

function shown(connection: RelayConnection | undefined): Shown {
  switch (connection?.state) {
    case "connected":
      return { text: "Connected", dot: "bg-green-500", state: "connected" };
    case "connecting":
      return { text: "Connecting…", dot: "bg-yellow-500 animate-pulse", state: "connecting" };
    case "failed":
      return { text: `Failed: ${connection.reason}`, dot: "bg-red-500", state: "failed" };
    default:
      // Nothing has been asked of it yet in this run.
      return { text: "Not connected", dot: "bg-muted-foreground/50", state: "unused" };
  }
}

export function RelayStatusLabel({ url }: { url: string }) {
  const statuses = useRelayStatus();
  const { text, dot, state } = shown(statuses[relayKey(url)]);
  return (
    <span
      data-testid="relay-status"
      data-state={state}
      className="flex min-w-0 items-center gap-1.5 text-xs text-muted-foreground"
    >
      <span aria-hidden className={cn("size-2 shrink-0 rounded-full", dot)} />
      <span className="truncate">{text}</span>
    </span>
  );
}
