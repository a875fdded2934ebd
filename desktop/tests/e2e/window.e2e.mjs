// The window as a desktop user handles it, in the real program (its
// automation build) under Xvfb: keys for back, zoom and refresh, and the size and zoom
// kept from one run to the next.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import { setUpDesktop, viewableWindows, xInput } from "./harness.mjs";

const desktop = setUpDesktop();
const stateFile = () => path.join(desktop.home, "state", "org.bantrel.desktop", "window-state.json");
const TITLE = "Bantrel Desktop";

test("the window's icon is the program's own, in each size it comes in", async () => {
  const { display } = desktop.xvfb;
  const [window] = await viewableWindows(display, TITLE);
  const { stdout } = await promisify(execFile)("xprop", ["-display", display, "-len", String(1 << 24), "-id", window.id, "_NET_WM_ICON"],
    { maxBuffer: 64 << 20 });
  assert.deepEqual([...stdout.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`),
    ["128x128", "256x256", "32x32"]);
});

// Real key presses and mouse clicks into the one window.
async function input(...steps) {
  const [window] = await viewableWindows(desktop.xvfb.display, TITLE);
  await xInput(desktop.xvfb.display, window.id, ...steps);
}
const windowSizes = async () =>
  (await viewableWindows(desktop.xvfb.display, TITLE)).map((window) => [window.width, window.height]);
const at = (pathname) => `return location.pathname === ${JSON.stringify(pathname)};`;

test("Alt+Left and the mouse's back button go back, Alt+Right and its forward button forward", async () => {
  const { session } = desktop;
  await session.click('a[href="/signin"]');
  await session.waitFor(at("/signin"), "the sign-in page");
  await input(["key", "alt+Left"]);
  await session.waitFor(at("/"), "Alt+Left back to the start page");
  await input(["key", "alt+Right"]);
  await session.waitFor(at("/signin"), "Alt+Right forward again");
  await input(["click", "8"]);
  await session.waitFor(at("/"), "the back button");
  await input(["click", "9"]);
  await session.waitFor(at("/signin"), "the forward button");
});

// The page's zoom as it sees it: its viewport, in CSS pixels, against the
// window's width.
const zoom = () => desktop.session.run(`return outerWidth / innerWidth;`);
const ZOOMED_IN = `return outerWidth / innerWidth > 1.05;`;
const ZOOMED_OUT = `return outerWidth / innerWidth < 0.95;`;
const NORMAL_SIZE = `return Math.abs(outerWidth / innerWidth - 1) < 0.01;`;

test("Ctrl+plus and Ctrl+minus zoom the page by a step, Ctrl+0 resets it", async () => {
  const { session } = desktop;
  assert.ok(await session.run(NORMAL_SIZE), `zoom at the start: ${await zoom()}`);
  await input(["key", "ctrl+plus"]);
  await session.waitFor(ZOOMED_IN, "the page zoomed in");
  assert.ok(Math.abs((await zoom()) - 1.1) < 0.01, `zoomed to ${await zoom()}`);
  await input(["key", "ctrl+minus", "ctrl+minus"]);
  await session.waitFor(ZOOMED_OUT, "the page zoomed out");
  await input(["key", "ctrl+0"]);
  await session.waitFor(NORMAL_SIZE, "the normal size");
});

test("F5 and Ctrl+R hand the page a refresh request, without reloading it", async () => {
  const { session } = desktop;
  await session.run(`window.__sameDocument = true;
    window.__refreshRequests = 0;
    addEventListener("bantrel-refresh", () => { window.__refreshRequests += 1; });
    return true;`);
  await input(["key", "F5"]);
  await session.waitFor(`return window.__refreshRequests === 1;`, "the refresh request of F5");
  await input(["key", "ctrl+r"]);
  await session.waitFor(`return window.__refreshRequests === 2;`, "the refresh request of Ctrl+R");
  assert.equal(await session.run(`return window.__sameDocument === true;`), true, "the page was not reloaded");
});

test("the window's size and zoom are those of the last run", async () => {
  const { session } = desktop;
  assert.deepEqual(await windowSizes(), [[800, 600]], "the first run's size");
  await session.setWindowSize(1000, 700);
  await input(["key", "ctrl+equal"]);
  await session.waitFor(ZOOMED_IN, "the page zoomed in");
  await session.close();

  assert.deepEqual(JSON.parse(fs.readFileSync(stateFile(), "utf8")),
    { width: 1000, height: 700, maximized: false, zoom: 1.1 });
  await desktop.openSession();
  assert.deepEqual(await windowSizes(), [[1000, 700]]);
  assert.ok(Math.abs((await zoom()) - 1.1) < 0.01, `zoom after the restart: ${await zoom()}`);
});

test("a damaged state file gives the first run's window", async () => {
  await desktop.session.close();
  fs.writeFileSync(stateFile(), '{"width": -1e999, "height": "tall", "zoom": [');
  const session = await desktop.openSession();
  assert.deepEqual(await windowSizes(), [[800, 600]]);
  assert.ok(await session.run(NORMAL_SIZE), `zoom: ${await zoom()}`);
});

test("Ctrl+Q closes the window and ends the program, keeping its size", async () => {
  await desktop.session.setWindowSize(900, 650);
  await input(["key", "ctrl+q"]);
  for (let i = 0; i < 100 && (await windowSizes()).length > 0; i++) await new Promise((r) => setTimeout(r, 50));
  assert.deepEqual(await windowSizes(), []);
  assert.deepEqual(JSON.parse(fs.readFileSync(stateFile(), "utf8")),
    { width: 900, height: 650, maximized: false, zoom: 1 });
});
