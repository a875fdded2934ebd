import { BrowserRouter } from "react-router";
import { Toaster } from "@/components/ui/sonner";
import { RelaySheet } from "@/core/settings/RelaySheet";
import { AppRoutes } from "./routes";
import { ThemeProvider, useTheme } from "./ThemeProvider";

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
        <RelaySheet />
        <ThemedToaster />
      </ThemeProvider>
    </BrowserRouter>
  );
}
