// Prints the script sizes of the built client (dist/): every chunk raw and
// brotli-compressed, marked when the first screen loads it (first-screen.mjs
// says what that is). The last line is for scripts:
// first-screen-brotli-bytes=N total-brotli-bytes=N first-screen-raw-bytes=N total-raw-bytes=N
// Usage: node scripts/script-sizes.mjs [dist folder]   (npm run sizes)
import path from "node:path";
import { scriptSizes } from "./first-screen.mjs";

const dist = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, "..", "dist"));
let sizes;
try {
  sizes = await scriptSizes(dist);
} catch (error) {
  console.error(`script-sizes: ${error.message}`);
  process.exit(1);
}
const { chunks, first, all } = sizes;

const kib = (bytes) => (bytes / 1024).toFixed(1).padStart(8);
console.log(`${"chunk".padEnd(48)} ${"raw KiB".padStart(8)} ${"br KiB".padStart(8)}  first screen`);
for (const chunk of chunks)
  console.log(`${chunk.name.padEnd(48)} ${kib(chunk.raw)} ${kib(chunk.brotli)}  ${chunk.first ? "yes" : ""}`);
console.log(`${"first screen".padEnd(48)} ${kib(first.raw)} ${kib(first.brotli)}  ${first.count} chunks`);
console.log(`${"all scripts".padEnd(48)} ${kib(all.raw)} ${kib(all.brotli)}  ${all.count} chunks`);
console.log(
  `first-screen-brotli-bytes=${first.brotli} total-brotli-bytes=${all.brotli} ` +
    `first-screen-raw-bytes=${first.raw} total-raw-bytes=${all.raw}`,
);
