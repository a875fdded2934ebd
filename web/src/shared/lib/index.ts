export { cn } from "./utils";
export { formatAge, eventAge } from "./format-age";
