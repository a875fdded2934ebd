export { cn } from "./utils";
export { eventAge } from "./format-age";
