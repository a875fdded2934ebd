import { useEffect, useState } from "react";
import { createBrowserRouter, RouterProvider } from "react-router";
import { prepareNumberFormat } from "@/shared/lib";
import { ThemeProvider, useTheme } from "@/shared/theme";
import { Toaster } from "@/shared/ui/sonner";
import { RelaySheetOnDemand } from "./relay-sheet-on-demand";
import { AppRoutes } from "./routes";
import { ScrollToTop } from "./scroll-to-top";

// sonner knows only these three; any other stored value shows the light palette.
function ThemedToaster() {
  const { theme } = useTheme();
  return <Toaster theme={theme === "dark" || theme === "system" ? theme : "light"} />;
}

function Frame() {
  return (
    <ThemeProvider>
      <ScrollToTop />
      <AppRoutes />
      <RelaySheetOnDemand />
      <ThemedToaster />
    </ThemeProvider>
  );
}

// A data router, so that a screen can hold a navigation until the user
// answers (unsaved text); the route table itself stays in `AppRoutes`.
const frameRoutes = [{ path: "*", element: <Frame /> }];

export function App() {
  const [router] = useState(() => createBrowserRouter(frameRoutes));
  // Once the first screen is drawn, while the relays are asked.
  useEffect(() => {
    const timer = setTimeout(prepareNumberFormat, 0);
    return () => clearTimeout(timer);
  }, []);
  return <RouterProvider router={router} />;
}
