import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
// Importing the stores creates them and restores them from local storage
// before anything is drawn.
import "@/shared/stores";
// Then the event cache with a fresh relay pool; relays connect on the first query.
import "@/shared/cache";
import { installNostr } from "@/shared/bridge";
import { App } from "@/app/app";

installNostr();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
