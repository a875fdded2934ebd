// Prints the script sizes of the built client (dist/): every chunk raw and
// brotli-compressed, marked when the first screen loads it. The first screen
// loads the start page's module scripts, its modulepreload links and, through
// them, every static import; dynamic import() targets load on demand.
// The last line is for scripts: first-screen-brotli-bytes=N total-brotli-bytes=N
// first-screen-raw-bytes=N total-raw-bytes=N
// Usage: node scripts/script-sizes.mjs [dist folder]   (npm run sizes)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { init, parse } from "es-module-lexer";

const dist = path.resolve(process.argv[2] ?? path.join(import.meta.dirname, "..", "dist"));
const indexHtml = path.join(dist, "index.html");
if (!fs.existsSync(indexHtml)) {
  console.error(`script-sizes: ${indexHtml} not found; run npm run build first`);
  process.exit(1);
}

const brotliSize = (bytes) =>
  zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }).length;

// Page addresses are absolute ("/assets/x.js"); imports inside a chunk are relative to it.
const fileOf = (address, fromFile) =>
  address.startsWith("/") ? path.join(dist, address) : path.resolve(path.dirname(fromFile), address);

function startScripts(html) {
  const found = [];
  const tags = html.match(/<(script|link)\b[^>]*>/g) ?? [];
  for (const tag of tags) {
    const attr = (name) => tag.match(new RegExp(`\\s${name}="([^"]*)"`))?.[1];
    const isModule = tag.startsWith("<script") && attr("type") === "module" && attr("src");
    const isPreload = tag.startsWith("<link") && attr("rel") === "modulepreload" && attr("href");
    if (isModule) found.push(fileOf(attr("src"), indexHtml));
    if (isPreload) found.push(fileOf(attr("href"), indexHtml));
  }
  return found;
}

await init;

const chunks = fs
  .readdirSync(dist, { recursive: true })
  .filter((name) => /\.m?js$/.test(name))
  .map((name) => path.join(dist, name))
  .sort();

const staticImports = new Map();
for (const file of chunks) {
  const [imports] = parse(fs.readFileSync(file, "utf8"), file);
  // d === -1: a static import or re-export; dynamic ones have d >= 0.
  const targets = imports.filter((entry) => entry.d === -1 && entry.n).map((entry) => fileOf(entry.n, file));
  staticImports.set(file, targets);
}

const atStart = new Set();
const pending = startScripts(fs.readFileSync(indexHtml, "utf8"));
while (pending.length > 0) {
  const file = pending.pop();
  if (atStart.has(file)) continue;
  if (!fs.existsSync(file)) {
    console.error(`script-sizes: ${path.relative(dist, file)} is named but not in ${dist}`);
    process.exit(1);
  }
  atStart.add(file);
  pending.push(...(staticImports.get(file) ?? []));
}

const rows = chunks.map((file) => {
  const bytes = fs.readFileSync(file);
  return { name: path.relative(dist, file), raw: bytes.length, brotli: brotliSize(bytes), first: atStart.has(file) };
});
rows.sort((a, b) => Number(b.first) - Number(a.first) || b.brotli - a.brotli);

const sum = (list, key) => list.reduce((total, row) => total + row[key], 0);
const kb = (bytes) => (bytes / 1024).toFixed(1).padStart(8);
const first = rows.filter((row) => row.first);

console.log(`${"chunk".padEnd(48)} ${"raw KB".padStart(8)} ${"br KB".padStart(8)}  first screen`);
for (const row of rows)
  console.log(`${row.name.padEnd(48)} ${kb(row.raw)} ${kb(row.brotli)}  ${row.first ? "yes" : ""}`);
console.log(`${"first screen".padEnd(48)} ${kb(sum(first, "raw"))} ${kb(sum(first, "brotli"))}  ${first.length} chunks`);
console.log(`${"all scripts".padEnd(48)} ${kb(sum(rows, "raw"))} ${kb(sum(rows, "brotli"))}  ${rows.length} chunks`);
console.log(
  `first-screen-brotli-bytes=${sum(first, "brotli")} total-brotli-bytes=${sum(rows, "brotli")} ` +
    `first-screen-raw-bytes=${sum(first, "raw")} total-raw-bytes=${sum(rows, "raw")}`,
);
