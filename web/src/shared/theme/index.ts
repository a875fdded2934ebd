export { ThemeProvider, useTheme } from "./theme-provider";
export { type Theme } from "./theme";
