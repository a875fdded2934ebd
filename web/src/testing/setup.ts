// Shared Vitest setup: every test starts from empty local storage.
import { afterEach } from "vitest";

afterEach(() => {
  globalThis.localStorage?.clear();
});
