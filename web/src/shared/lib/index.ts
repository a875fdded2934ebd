export { cn } from "./utils";
export { eventAge } from "./format-age";
export { lazyComponent } from "./lazy-component";
