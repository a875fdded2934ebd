// --connect-wallet asks the wallet its own budget (NIP-47 get_budget) and
// says what it is, or advises one: our real signer against the wallet test
// service on a real relay. Nothing of it may fail the connection.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { createServer } from "node:net";
import path from "node:path";
import { startWorld } from "./harness.mjs";

const OFFERING_BUDGET = ["pay_invoice", "lookup_invoice", "get_info", "get_budget"];
const WITHOUT_BUDGET = ["pay_invoice", "lookup_invoice", "get_info"];
const ONLY_LIMIT = "it is the only spending limit that no program on this computer can change";

const cases = [
  {
    name: "a budget with its renewal",
    methods: OFFERING_BUDGET,
    budget: { used_budget: 12_345_000, total_budget: 100_000_000, renews_at: 1_767_225_600, renewal_period: "monthly" },
    stdout:
      "the wallet's own budget for this connection: 12345 of 100000 sats used, renewed monthly (next on 2026-01-01 00:00 UTC)",
    asked: true,
  },
  {
    name: "no budget",
    methods: OFFERING_BUDGET,
    budget: {},
    stdout: `the wallet keeps no budget for this connection: set one in the wallet; ${ONLY_LIMIT}`,
    asked: true,
  },
  {
    name: "get_budget not offered",
    methods: WITHOUT_BUDGET,
    budget: { used_budget: 1000, total_budget: 2000 },
    stdout:
      "the wallet does not tell its own budget (its info event offers no get_budget); if it lets you, set a " +
      `spending limit for this connection in the wallet: ${ONLY_LIMIT}`,
    asked: false,
  },
  {
    name: "the wallet answers an error",
    methods: OFFERING_BUDGET,
    budget: { error: { code: "RESTRICTED", message: "not for this app" } },
    stderr: "could not read the wallet's own budget: the wallet answered RESTRICTED: not for this app",
    asked: true,
  },
];

// The output's lines after the one that reports the connection.
function linesAfterConnected(result, walletPubkey) {
  const lines = result.stdout.trimEnd().split("\n");
  assert.match(lines[0], new RegExp(`^wallet ${walletPubkey} connected \\(`), result.stdout);
  return lines.slice(1);
}

test("connecting a wallet tells its own budget, or advises one, and never fails for it", async () => {
  const world = await startWorld({ methods: OFFERING_BUDGET });
  const walletPath = path.join(world.dir, "wallet");
  try {
    for (const c of cases) {
      if (fs.existsSync(walletPath)) assert.equal(world.run(["--disconnect-wallet", "--key-file", world.keyFile]).status, 0);
      await world.wallet.publishInfo({ methods: c.methods });
      world.wallet.setBudget(c.budget);
      const asked = world.wallet.budgetRequests.length;

      const result = await world.connect();
      assert.equal(result.status, 0, `${c.name}: ${result.stderr}`);
      assert.ok(fs.existsSync(walletPath), c.name);
      const after = linesAfterConnected(result, world.wallet.walletPubkey);
      if (c.stdout) {
        assert.deepEqual(after, [c.stdout], c.name);
        assert.equal(result.stderr, "", c.name);
      } else {
        assert.deepEqual(after, [], c.name);
        assert.equal(result.stderr.trimEnd(), `bantrel-signer: ${c.stderr}`, c.name);
      }
      const requests = world.wallet.budgetRequests.slice(asked);
      assert.equal(requests.length, c.asked ? 1 : 0, c.name);
      for (const request of requests) assert.equal(request.encryption, "nip44_v2", c.name);
    }

    // A wallet whose relay cannot be reached: connected all the same.
    assert.equal(world.run(["--disconnect-wallet", "--key-file", world.keyFile]).status, 0);
    const unreachable = world.wallet.connectionUri().replace(/relay=[^&]*/, `relay=${encodeURIComponent(await closedPortUrl())}`);
    const result = await world.connect(unreachable);
    assert.equal(result.status, 0, result.stderr);
    assert.ok(fs.existsSync(walletPath));
    assert.deepEqual(linesAfterConnected(result, world.wallet.walletPubkey), []);
    assert.match(result.stderr, /^bantrel-signer: could not read the wallet's own budget: cannot read the wallet's info: /);

    const secret = world.wallet.connectionUri().match(/secret=([0-9a-f]{64})/)[1];
    for (const text of world.outputs) assert.ok(!text.includes(secret), `the wallet secret leaked into: ${text}`);
  } finally {
    await world.close();
  }
});

// An address on which nothing listens: connections are refused at once.
async function closedPortUrl() {
  const server = createServer();
  await new Promise((listening) => server.listen(0, "127.0.0.1", listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return `ws://127.0.0.1:${port}`;
}
