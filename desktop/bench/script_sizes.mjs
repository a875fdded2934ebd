// Sizes of the built client's scripts: what the first screen loads and all
// of them, raw and Brotli-compressed as the executable carries them. What the
// first screen loads is the web client's definition (web/scripts/first-screen.mjs,
// also behind its `npm run sizes`).
//
//   node script_sizes.mjs <web dist folder>
import { scriptSizes } from "../../web/scripts/first-screen.mjs";

const { first, all } = await scriptSizes(process.argv[2]);
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
console.log(`first screen's script: ${kib(first.raw)} raw, ${kib(first.brotli)} brotli (${first.count} files)`);
console.log(`all scripts: ${kib(all.raw)} raw, ${kib(all.brotli)} brotli (${all.count} files)`);
