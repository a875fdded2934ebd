import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
// Importing the stores creates them and restores them from local storage
// before anything is drawn.
import "@/core/stores/relay-settings";
import "@/core/stores/session";
// Then the event cache with a fresh relay pool; relays connect on the first query.
import "@/core/cache";
import { installNostr } from "@/bridge/nostr";
import { App } from "@/core/shell/App";

installNostr();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
