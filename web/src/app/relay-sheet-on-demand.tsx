import { useState } from "react";
import { OnDemand } from "@/shared/components";
import { lazyComponent } from "@/shared/lib";
import { useRelaySettings } from "@/shared/stores";

const RelaySheet = lazyComponent(
  () => import("@/features/settings"),
  (m) => m.RelaySheet,
);

// The relay panel's code loads the first time the panel opens; from then on it
// stays mounted, so that closing it can animate.
export function RelaySheetOnDemand() {
  const open = useRelaySettings((state) => state.relaySheetOpen);
  const setOpen = useRelaySettings((state) => state.setRelaySheetOpen);
  const [needed, setNeeded] = useState(open);
  if (open && !needed) setNeeded(true);
  if (!needed) return null;
  // On failure the panel counts as closed, so that "Relays" can be pressed again.
  return (
    <OnDemand placeholder={null} what="The relay panel" onFailure={() => setOpen(false)}>
      <RelaySheet />
    </OnDemand>
  );
}
