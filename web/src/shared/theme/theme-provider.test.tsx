import { afterEach, describe, expect, it } from "vitest";
import { cleanup, fireEvent, render } from "@testing-library/react";
import { ThemeProvider, useTheme } from "./theme-provider";

function Probe() {
  const { theme, setTheme } = useTheme();
  return (
    <button type="button" data-testid="theme" onClick={() => setTheme("light")}>
      {theme}
    </button>
  );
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
    fireEvent.click(view.getByTestId("theme"));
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
