import { afterEach, describe, expect, it } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { ThemeProvider, useTheme } from "./ThemeProvider";

let setThemeRef: ReturnType<typeof useTheme>["setTheme"] | undefined;
function Probe() {
  const { theme, setTheme } = useTheme();
  setThemeRef = setTheme;
  return <span data-testid="theme">{theme}</span>;
}

afterEach(() => {
  cleanup();
  document.documentElement.className = "";
});

describe("ThemeProvider", () => {
  it("starts dark when nothing is stored, then stores the bare string it is given", () => {
    const view = render(
      <ThemeProvider defaultTheme="dark" storageKey="vite-ui-theme">
        <Probe />
      </ThemeProvider>,
    );
    expect(document.documentElement.className).toBe("dark");
    act(() => setThemeRef!("light"));
    expect(localStorage.getItem("vite-ui-theme")).toBe("light");
    expect(document.documentElement.className).toBe("light");
    expect(view.getByTestId("theme").textContent).toBe("light");
  });

  it("starts from the stored value, whatever it is", () => {
    localStorage.setItem("vite-ui-theme", "sepia");
    render(
      <ThemeProvider defaultTheme="dark" storageKey="vite-ui-theme">
        <Probe />
      </ThemeProvider>,
    );
    expect(document.documentElement.className).toBe("sepia");
  });
});
