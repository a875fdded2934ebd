import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import path from "node:path";

export default defineConfig({
  plugins: [react(), tailwindcss()],
  resolve: {
    alias: { "@": path.resolve(__dirname, "src") },
  },
  // The desktop shell's development build loads the page from here.
  server: { port: 1421, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
  },
});
