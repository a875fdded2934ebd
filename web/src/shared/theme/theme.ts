// The colour theme: "dark", "light" or "system", stored as a bare string.

export type Theme = "dark" | "light" | "system";

export const THEME_STORAGE_KEY = "vite-ui-theme";
export const DEFAULT_THEME: Theme = "dark";

type MatchMedia = (query: string) => { matches: boolean };

// Puts the theme's class on the root element. Any stored string other than
// "system" becomes the class itself; only "dark" switches the palette.
export function applyTheme(
  theme: string,
  root: HTMLElement = document.documentElement,
  matchMedia: MatchMedia = (query) => window.matchMedia(query),
): void {
  root.classList.remove("light", "dark");
  if (theme === "system") {
    root.classList.add(matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light");
    return;
  }
  // classList refuses empty strings and whitespace; such a value sets no class.
  if (theme !== "" && !/\s/.test(theme)) root.classList.add(theme);
}

export function readStoredTheme(storageKey: string, fallback: string): string {
  try {
    return window.localStorage.getItem(storageKey) ?? fallback;
  } catch {
    return fallback;
  }
}

export function storeTheme(storageKey: string, theme: string): void {
  try {
    window.localStorage.setItem(storageKey, theme);
  } catch {
    console.warn("local storage is not available; the theme is kept for this session only");
  }
}
