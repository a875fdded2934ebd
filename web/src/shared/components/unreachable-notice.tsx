// The block under a list whose first query no relay answered, with the way
// to the relay sheet where the user sees why and can change the relays.
import { Button } from "@/shared/ui/button";
import { useRelaySettings } from "@/shared/stores";

export function UnreachableNotice() {
  const openRelaySheet = useRelaySettings((state) => state.setRelaySheetOpen);
  return (
    <div role="status" className="flex flex-col items-center gap-3 py-10 text-center text-muted-foreground">
      <div>
        <p className="text-lg font-medium">Couldn't reach any relay</p>
        <p className="text-sm">No relay answered. Check your connection or the relay list.</p>
      </div>
      <Button type="button" variant="outline" onClick={() => openRelaySheet(true)}>
        Show relays
      </Button>
    </div>
  );
}
