import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from "@/shared/ui/sheet";
import { useRelaySettings } from "@/shared/stores";
import { RelayLists } from "./relay-lists";

// The side panel that the account menu's "Relays" item opens, on any screen.
export function RelaySheet() {
  const open = useRelaySettings((state) => state.relaySheetOpen);
  const setOpen = useRelaySettings((state) => state.setRelaySheetOpen);
  return (
    <Sheet open={open} onOpenChange={setOpen}>
      <SheetContent side="right">
        <SheetHeader>
          <SheetTitle>Relays</SheetTitle>
          <SheetDescription>Changes are saved at once and used by the next query.</SheetDescription>
        </SheetHeader>
        <RelayLists />
      </SheetContent>
    </Sheet>
  );
}
