export { cn } from "./utils";
export { eventAge } from "./format-age";
export { formatNumber, numberFormatFor, prepareNumberFormat } from "./format-number";
export { copyText } from "./clipboard";
export { lazyComponent } from "./lazy-component";
