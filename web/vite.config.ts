import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import path from "node:path";

const isReexportIndex = (id: string) => /\/src\/.+\/index\.tsx?$/.test(id);

// The development server puts an inline script of its own into the start page
// (React's refresh preamble), which the page's policy forbids; the built page
// keeps the policy as index.html states it.
const devServerPolicy: Plugin = {
  name: "bantrel-dev-server-policy",
  apply: "serve",
  transformIndexHtml: (html) => html.replace("script-src 'self';", "script-src 'self' 'unsafe-inline';"),
};

export default defineConfig({
  plugins: [react(), tailwindcss(), devServerPolicy],
  resolve: {
    alias: [
      { find: "@", replacement: path.resolve(import.meta.dirname, "src") },
      // libsecp256k1 as a file of its own: the package's script carries it as
      // text, which the page would decode byte by byte.
      {
        find: /^nostr-wasm\/secp256k1\.wasm/,
        replacement: path.resolve(import.meta.dirname, "node_modules/nostr-wasm/public/out/secp256k1.wasm"),
      },
    ],
  },
  // The desktop shell's development build loads the page from here.
  server: { port: 1421, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    rolldownOptions: {
      // Our index.ts files only re-export. Saying so lets a screen that loads
      // on demand take the modules it uses from a shared index without the
      // index pulling all of its neighbours into the first screen's script.
      // Every other module keeps what its package.json says.
      treeshake: { moduleSideEffects: (id: string) => (isReexportIndex(id) ? false : undefined) },
    },
  },
});
