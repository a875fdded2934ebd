// Lint rules of the web client, including its architecture: imports run
// app → features → shared and never back, a feature or shared module is used
// from outside only through its index.ts, no import cycles, and every file
// and folder name in kebab-case.
import fs from "node:fs";
import path from "node:path";
import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import { importX } from "eslint-plugin-import-x";
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";
import checkFile from "eslint-plugin-check-file";
import globals from "globals";

const root = import.meta.dirname;

const folders = (dir) =>
  fs
    .readdirSync(path.join(root, dir), { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name);

const features = folders("src/features");
const sharedModules = folders("src/shared");
// UI primitives are imported file by file, as shadcn/ui lays them out.
const indexedShared = sharedModules.filter((name) => name !== "ui");

function architectureZones({ tests }) {
  const zones = [
    {
      target: "./src/shared",
      from: ["./src/features", "./src/app"],
      message: "Shared code serves features and the app; it never imports them.",
    },
    { target: "./src/features", from: "./src/app", message: "Features never import the app." },
    ...features.map((name) => ({
      target: `./src/features/${name}`,
      from: "./src/features/**",
      except: [`./src/features/${name}/**`, "./src/features/*/index.ts"],
      message: "Use another feature only through its index.ts.",
    })),
    ...indexedShared.map((name) => ({
      target: [
        "./src/app",
        "./src/features",
        "./src/testing",
        "./src/main.tsx",
        ...sharedModules.filter((other) => other !== name).map((other) => `./src/shared/${other}`),
      ],
      from: `./src/shared/${name}/**`,
      except: [`./src/shared/${name}/index.{ts,tsx}`],
      message: `Import @/shared/${name} through its index.ts.`,
    })),
  ];
  if (!tests) zones.push({ target: "./src", from: "./src/testing", message: "Test support is for tests only." });
  return zones;
}

const testFiles = ["src/**/*.test.{ts,tsx}", "src/testing/**"];

export default tseslint.config(
  { ignores: ["dist", "node_modules"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ["src/**/*.{ts,tsx}"],
    ...reactHooks.configs.flat["recommended-latest"],
    languageOptions: { globals: globals.browser },
  },
  {
    files: ["*.config.{js,ts}", "scripts/**/*.mjs"],
    languageOptions: { globals: globals.node },
  },
  {
    // Browser tests run in node and hand functions to the page.
    files: ["tests/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    plugins: { "import-x": importX, "check-file": checkFile },
    settings: {
      ...importX.flatConfigs.typescript.settings,
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: path.join(root, "tsconfig.app.json") })],
    },
    rules: {
      "import-x/no-cycle": ["error", { ignoreExternal: true }],
      "import-x/no-self-import": "error",
      "check-file/filename-naming-convention": [
        "error",
        { "**/*.{ts,tsx,js,mjs}": "KEBAB_CASE" },
        { ignoreMiddleExtensions: true },
      ],
      "check-file/folder-naming-convention": ["error", { "src/**/": "KEBAB_CASE", "tests/**/": "KEBAB_CASE" }],
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    ignores: testFiles,
    rules: {
      "import-x/no-restricted-paths": ["error", { basePath: root, zones: architectureZones({ tests: false }) }],
    },
  },
  {
    files: testFiles,
    rules: {
      "import-x/no-restricted-paths": ["error", { basePath: root, zones: architectureZones({ tests: true }) }],
    },
  },
);
