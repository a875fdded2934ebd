import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
// Importing the stores creates them and restores them from local storage
// before anything is drawn.
import { useRelaySettings } from "@/shared/stores";
// Then the event cache with a fresh relay pool.
import { useEventCache } from "@/shared/cache";
import { installNostr } from "@/shared/bridge";
import { App } from "@/app/app";

// The read relays' connections open while the first screen is being drawn,
// so that its first query goes out the moment it asks.
useEventCache.getState().pool.connect(useRelaySettings.getState().subRelays);
installNostr();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
