import { lazy, type ComponentType } from "react";

// A component whose code is fetched the first time it is drawn (inside a
// Suspense boundary). Import its module by that module's own path: going
// through an index.ts would put the module's neighbours into the same script.
export function lazyComponent<Module, Props extends object>(
  load: () => Promise<Module>,
  pick: (module: Module) => ComponentType<Props>,
) {
  return lazy(async () => ({ default: pick(await load()) }));
}
