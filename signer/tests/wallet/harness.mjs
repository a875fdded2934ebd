// Runs our real signer against the NIP-47 wallet test service through a real
// relay, with invoices issued (and settled) by the Lightning test service.
import { spawn, spawnSync } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = path.resolve(here, "../../../web");
if (!fs.existsSync(path.join(webDir, "node_modules", "nostr-tools"))) {
  throw new Error(`${webDir}/node_modules is missing: run bash scripts/setup.sh (these tests need the web client's packages)`);
}
export const { startRelay } = await import(path.join(webDir, "tests/browser/harness/relay.mjs"));
const { LightningService } = await import(path.join(webDir, "tests/peers/lightning/service.mjs"));
const { encodeInvoice } = await import(path.join(webDir, "tests/peers/lightning/bolt11-writer.mjs"));
export const { WalletService, ERROR_CODES } = await import(path.join(webDir, "tests/peers/wallet/service.mjs"));

export const SIGNER = process.env.BANTREL_SIGNER;
if (!SIGNER) throw new Error("BANTREL_SIGNER is not set: run these tests through ctest");

const started = new Set();
process.on("exit", () => {
  for (const child of started) if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
});

export const sha256Hex = (hex) => createHash("sha256").update(Buffer.from(hex, "hex")).digest("hex");

/** Everything a scenario needs; `close()` ends it all. */
export async function startWorld({ walletMode = "success", encryptions = undefined, methods = undefined, feesMsat = 0 } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bantrel-nwc-"));
  const relay = await startRelay();
  const lightning = new LightningService({ origin: "http://ln.invalid" });
  lightning.addUser("hunter");
  // Invoices a payee made for a payment hash of its choosing (see invoiceFor),
  // settled once per hash as Lightning does.
  const payee = { nodeSecretKey: randomBytes(32), preimages: new Map(), settled: new Set() };
  const settle = (invoice) => {
    const own = [...payee.preimages.entries()].find(([text]) => text === invoice);
    if (!own) return lightning.settle(invoice).preimage;
    const preimage = own[1];
    if (payee.settled.has(sha256Hex(preimage))) throw new Error("invoice already settled");
    payee.settled.add(sha256Hex(preimage));
    return preimage;
  };
  const wallet = await new WalletService({
    relayUrl: relay.url,
    settle,
    mode: walletMode,
    feesMsat,
    ...(encryptions === undefined ? {} : { encryptions }),
    ...(methods === undefined ? {} : { methods }),
  }).start();
  const keyFile = path.join(dir, "key");
  run(["--generate", "--key-file", keyFile]);
  const world = {
    dir,
    relay,
    lightning,
    wallet,
    keyFile,
    socket: path.join(dir, "signer.sock"),
    outputs: [],
    signer: undefined,
    /** A fresh invoice of the Lightning service for `sats`. */
    async invoice(sats) {
      const answer = await lightning.respond({ url: `${lightning.origin}/lnurlp/hunter/callback?amount=${sats * 1000}` });
      const { pr } = JSON.parse(answer.body);
      const record = lightning.invoices().find((entry) => entry.invoice === pr);
      return { text: pr, paymentHash: record.paymentHash };
    },
    /**
     * An invoice of `amountMsat` (a number or a BigInt, any size) for the
     * payment hash of `preimage` (hex; a fresh one when left out), as a payee
     * who reuses a payment hash makes it; `network` is its currency ("bc").
     */
    invoiceFor(amountMsat, preimage = randomBytes(32).toString("hex"), { network = "bc" } = {}) {
      const paymentHash = sha256Hex(preimage);
      const text = encodeInvoice({
        nodeSecretKey: payee.nodeSecretKey,
        amountMsat,
        paymentHash: Buffer.from(paymentHash, "hex"),
        paymentSecret: randomBytes(32),
        descriptionHash: randomBytes(32),
        network,
      });
      payee.preimages.set(text, preimage);
      return { text, paymentHash, preimage };
    },
    /** Runs bantrel-signer with `args` to its end; its output is kept for the secret check. */
    run(args, input = undefined) {
      const result = run(args, input);
      world.outputs.push(result.stdout, result.stderr);
      return result;
    },
    /**
     * Runs --connect-wallet with `uri` on standard input. It asks the wallet
     * its budget, through the relay of this process: hence not run blocking.
     */
    async connect(uri = wallet.connectionUri()) {
      const result = await runWaiting(["--connect-wallet", "--key-file", keyFile], uri);
      world.outputs.push(result.stdout, result.stderr);
      return result;
    },
    async startSigner(extra = []) {
      await world.stopSigner();
      const child = spawn(SIGNER, ["--key-file", keyFile, "--socket", world.socket, ...extra], {
        stdio: ["ignore", "pipe", "pipe"],
      });
      started.add(child);
      const output = { stdout: "", stderr: "" };
      child.stdout.on("data", (d) => (output.stdout += d));
      child.stderr.on("data", (d) => (output.stderr += d));
      world.signer = { child, output };
      for (let i = 0; i < 100 && !output.stdout.includes("listening"); i++) {
        if (child.exitCode !== null) break;
        await sleep(50);
      }
      if (!output.stdout.includes("listening")) throw new Error(`the signer did not start: ${output.stderr}`);
      return output;
    },
    /** Stops the signer with SIGTERM; its { code, signal } at exit. */
    async stopSigner() {
      const signer = world.signer;
      if (!signer) return undefined;
      world.signer = undefined;
      let exit = { code: signer.child.exitCode, signal: signer.child.signalCode };
      if (signer.child.exitCode === null && signer.child.signalCode === null) {
        const exited = new Promise((resolve) => signer.child.once("exit", (code, signal) => resolve({ code, signal })));
        signer.child.kill("SIGTERM");
        exit = await exited;
      }
      world.outputs.push(signer.output.stdout, signer.output.stderr);
      // A sanitizer build of the signer reports here.
      if (/Sanitizer|runtime error:/.test(signer.output.stderr)) throw new Error(`the signer reported:\n${signer.output.stderr}`);
      return exit;
    },
    /** One JSON-RPC exchange on the signer's socket; the answer's "result" or "error". */
    async call(method, params = undefined) {
      const request = { jsonrpc: "2.0", method, ...(params === undefined ? {} : { params }), id: null };
      const text = await exchange(world.socket, JSON.stringify(request));
      try {
        return JSON.parse(text);
      } catch {
        const { stdout = "", stderr = "" } = world.signer?.output ?? {};
        throw new Error(`${method}: the signer's answer is not JSON: ${JSON.stringify(text)}\n${stdout}${stderr}`);
      }
    },
    pay(invoice) {
      return world.call("payInvoice", { invoice: invoice.text });
    },
    ledger() {
      const file = path.join(dir, "payments.log");
      return fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
    },
    async close() {
      await world.stopSigner();
      await wallet.close();
      await relay.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
  return world;
}

function run(args, input = undefined) {
  const result = spawnSync(SIGNER, args, { input, encoding: "utf8", timeout: 30_000 });
  return { status: result.status, stdout: result.stdout ?? "", stderr: result.stderr ?? "" };
}

// As run, without blocking this process (whose relay and wallet the program may talk to).
function runWaiting(args, input) {
  return new Promise((resolve, reject) => {
    const child = spawn(SIGNER, args, { stdio: ["pipe", "pipe", "pipe"] });
    started.add(child);
    const output = { stdout: "", stderr: "" };
    child.stdout.on("data", (d) => (output.stdout += d));
    child.stderr.on("data", (d) => (output.stderr += d));
    const timer = setTimeout(() => child.kill("SIGKILL"), 30_000);
    child.on("error", reject);
    child.on("close", (status) => {
      clearTimeout(timer);
      resolve({ status, ...output });
    });
    child.stdin.end(input);
  });
}

function exchange(socketPath, text) {
  return new Promise((resolve, reject) => {
    const socket = net.createConnection(socketPath);
    let answer = "";
    socket.on("connect", () => socket.end(text));
    socket.on("data", (data) => (answer += data));
    socket.on("end", () => resolve(answer));
    socket.on("error", reject);
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
