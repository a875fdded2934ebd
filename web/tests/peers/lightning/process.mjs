// Starts cli.mjs as a child process from a node test and talks to its
// control interface.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const CLI = fileURLToPath(new URL("./cli.mjs", import.meta.url));

/**
 * Spawns the service with `args` (cli.mjs options). Answers { info (the
 * JSON line), control(method, path, body) → { status, body }, stop() → exit
 * code }; stop closes the child's standard input.
 */
export async function spawnLightningPeer(args = []) {
  const child = spawn(process.execPath, [CLI, ...args], { stdio: ["pipe", "pipe", "inherit"] });
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve(code ?? signal)));
  const firstLine = new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once("line", resolve);
    exited.then((code) => reject(new Error(`lightning peer exited (${code}) before it started`)));
  });
  const info = JSON.parse(await firstLine);

  async function control(method, path, body = undefined) {
    const response = await fetch(`${info.control}${path}`, {
      method,
      headers: body === undefined ? {} : { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return { status: response.status, body: await response.json() };
  }

  async function stop() {
    child.stdin.end();
    return exited;
  }

  return { info, control, stop, child };
}
