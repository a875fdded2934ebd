// The one definition of what the first screen loads, shared by `npm run
// sizes` and the desktop bench: the start page's module scripts, its
// modulepreload links and, through them, every static import (transitively);
// dynamic import() targets load on demand. scriptSizes(dist) gives every
// script chunk of a built client raw and Brotli-compressed (best quality, as
// the desktop executable carries them), marked when the first screen loads it.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { init, parse } from "es-module-lexer";

const brotliSize = (bytes) =>
  zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }).length;

// { chunks: [{ name, raw, brotli, first }] (first-screen chunks first, then
// by Brotli size), first: { raw, brotli, count }, all: { raw, brotli, count } }.
// Throws when dist has no index.html or names a script it lacks.
export async function scriptSizes(dist) {
  const indexHtml = path.join(dist, "index.html");
  if (!fs.existsSync(indexHtml)) throw new Error(`${indexHtml} not found; build the web client first`);
  // Page addresses are absolute ("/assets/x.js"); imports inside a chunk are relative to it.
  const fileOf = (address, fromFile) =>
    address.startsWith("/") ? path.join(dist, address) : path.resolve(path.dirname(fromFile), address);

  const startScripts = [];
  for (const tag of fs.readFileSync(indexHtml, "utf8").match(/<(script|link)\b[^>]*>/g) ?? []) {
    const attr = (name) => tag.match(new RegExp(`\\s${name}="([^"]*)"`))?.[1];
    if (tag.startsWith("<script") && attr("type") === "module" && attr("src"))
      startScripts.push(fileOf(attr("src"), indexHtml));
    if (tag.startsWith("<link") && attr("rel") === "modulepreload" && attr("href"))
      startScripts.push(fileOf(attr("href"), indexHtml));
  }

  await init;
  const files = fs
    .readdirSync(dist, { recursive: true })
    .filter((name) => /\.m?js$/.test(name))
    .map((name) => path.join(dist, name))
    .sort();
  const staticImports = new Map();
  for (const file of files) {
    const [imports] = parse(fs.readFileSync(file, "utf8"), file);
    // d === -1: a static import or re-export; dynamic ones have d >= 0.
    staticImports.set(
      file,
      imports.filter((entry) => entry.d === -1 && entry.n).map((entry) => fileOf(entry.n, file)),
    );
  }

  const atStart = new Set();
  const pending = [...startScripts];
  while (pending.length > 0) {
    const file = pending.pop();
    if (atStart.has(file)) continue;
    if (!fs.existsSync(file)) throw new Error(`${path.relative(dist, file)} is named but not in ${dist}`);
    atStart.add(file);
    pending.push(...(staticImports.get(file) ?? []));
  }

  const chunks = files.map((file) => {
    const bytes = fs.readFileSync(file);
    return { name: path.relative(dist, file), raw: bytes.length, brotli: brotliSize(bytes), first: atStart.has(file) };
  });
  chunks.sort((a, b) => Number(b.first) - Number(a.first) || b.brotli - a.brotli);
  const total = (list) => ({
    raw: list.reduce((sum, chunk) => sum + chunk.raw, 0),
    brotli: list.reduce((sum, chunk) => sum + chunk.brotli, 0),
    count: list.length,
  });
  return { chunks, first: total(chunks.filter((chunk) => chunk.first)), all: total(chunks) };
}
