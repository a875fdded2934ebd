import { describe, expect, it } from "vitest";
import { applyTheme } from "./theme";

const prefers = (dark: boolean) => () => ({ matches: dark });

describe("applyTheme", () => {
  it.each([
    { theme: "dark", systemDark: false, classes: ["dark"] },
    { theme: "light", systemDark: true, classes: ["light"] },
    { theme: "system", systemDark: true, classes: ["dark"] },
    { theme: "system", systemDark: false, classes: ["light"] },
    { theme: "sepia", systemDark: true, classes: ["sepia"] },
  ])("$theme with a system that prefers dark=$systemDark sets $classes", ({ theme, systemDark, classes }) => {
    const root = document.createElement("html");
    root.className = "light dark keep";
    applyTheme(theme, root, prefers(systemDark));
    expect([...root.classList].sort()).toEqual([...classes, "keep"].sort());
  });

  it("asks the dark-scheme query for system only", () => {
    const queries: string[] = [];
    const root = document.createElement("html");
    applyTheme("system", root, (query) => {
      queries.push(query);
      return { matches: true };
    });
    applyTheme("light", root, (query) => {
      queries.push(query);
      return { matches: true };
    });
    expect(queries).toEqual(["(prefers-color-scheme: dark)"]);
    expect(root.className).toBe("light");
  });
});
