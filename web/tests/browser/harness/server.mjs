// Serves the built page (web/dist) on 127.0.0.1 the way the desktop shell
// serves its asset table: a path that names no file gets the start page.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const DIST_DIR = fileURLToPath(new URL("../../../dist/", import.meta.url));

const CONTENT_TYPES = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".mjs": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
};

async function readFileIn(root, key) {
  const file = path.join(root, key);
  if (!file.startsWith(root)) return undefined;
  try {
    if (!(await stat(file)).isFile()) return undefined;
    return await readFile(file);
  } catch {
    return undefined;
  }
}

async function lookUp(root, requestPath) {
  const key = requestPath === "/" ? "index.html" : requestPath.slice(1);
  for (const candidate of [key, `${key}.html`, `${key}/index.html`, "index.html"]) {
    const body = await readFileIn(root, candidate);
    if (body) return body;
  }
  return undefined;
}

export async function serveDist(root = DIST_DIR) {
  const server = createServer(async (request, response) => {
    const requestPath = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const body = await lookUp(root, requestPath);
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    // The type follows the requested path, not the file a fallback found.
    const type = CONTENT_TYPES[path.extname(requestPath)] ?? "text/html";
    response.writeHead(200, { "content-type": type, "cache-control": "no-store" }).end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    async close() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
