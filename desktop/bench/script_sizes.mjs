// Sizes of the built client's scripts: what the first screen loads (the
// start page's module script and the modules it preloads) and all of them,
// raw and Brotli-compressed as the executable carries them.
//
//   node script_sizes.mjs <web dist folder>
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const dist = process.argv[2];
const page = fs.readFileSync(path.join(dist, "index.html"), "utf8");
const first = new Set();
for (const tag of page.match(/<(script|link)\b[^>]*>/g) ?? []) {
  const isModule = /^<script\b/.test(tag) && /type="module"/.test(tag);
  const isPreload = /^<link\b/.test(tag) && /rel="modulepreload"/.test(tag);
  const address = tag.match(/\b(?:src|href)="\/?([^"]+)"/)?.[1];
  if ((isModule || isPreload) && address) first.add(address);
}
const brotli = (bytes) =>
  zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const sizes = (files) => files.reduce((sum, file) => {
  const bytes = fs.readFileSync(path.join(dist, file));
  return { raw: sum.raw + bytes.length, brotli: sum.brotli + brotli(bytes) };
}, { raw: 0, brotli: 0 });
const all = fs.readdirSync(path.join(dist, "assets")).filter((f) => f.endsWith(".js")).map((f) => `assets/${f}`);
const kb = (n) => `${(n / 1000).toFixed(1)} KB`;
const firstSizes = sizes([...first]), allSizes = sizes(all);
console.log(`first screen's script: ${kb(firstSizes.raw)} raw, ${kb(firstSizes.brotli)} brotli (${first.size} files)`);
console.log(`all scripts: ${kb(allSizes.raw)} raw, ${kb(allSizes.brotli)} brotli (${all.length} files)`);
