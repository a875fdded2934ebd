import { BrowserRouter } from "react-router";
import { ThemeProvider, useTheme } from "@/shared/theme";
import { Toaster } from "@/shared/ui/sonner";
import { RelaySheetOnDemand } from "./relay-sheet-on-demand";
import { AppRoutes } from "./routes";

// sonner knows only these three; any other stored value shows the light palette.
function ThemedToaster() {
  const { theme } = useTheme();
  return <Toaster theme={theme === "dark" || theme === "system" ? theme : "light"} />;
}

export function App() {
  return (
    <BrowserRouter>
      <ThemeProvider>
        <AppRoutes />
        <RelaySheetOnDemand />
        <ThemedToaster />
      </ThemeProvider>
    </BrowserRouter>
  );
}
