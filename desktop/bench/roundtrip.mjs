// Median sign_event round trip from the page to the signer and back, through
// the program's automation build. Expects a signer on BANTREL_SIGNER_SOCKET
// and DISPLAY set; prints one line.
import { generateSecretKey, getPublicKey, getEventHash } from "./nostr.mjs";
import { Session, INVOKE, startDriver } from "../tests/e2e/harness.mjs";

const [program, runs = "20"] = process.argv.slice(2);
const driver = await startDriver({ ...process.env });
const session = await Session.open(driver, program);
try {
  const pubkey = getPublicKey(generateSecretKey());
  const event = { kind: 1, created_at: Math.floor(Date.now() / 1000), tags: [], content: "bench", pubkey };
  const text = JSON.stringify({ id: getEventHash(event), ...event, sig: "" });
  // The page's clock is coarsened to whole milliseconds, so each sample is
  // the mean of a batch of sequential calls; the median is over batches.
  const batches = Number(runs), batchSize = 10;
  const times = await session.run(`${INVOKE};
    const times = [];
    for (let b = 0; b < args[1]; b++) {
      const start = performance.now();
      for (let i = 0; i < args[2]; i++) {
        const answer = await invoke("sign_event", { event: args[0] });
        if (answer.outcome !== "resolved") throw answer.value;
      }
      times.push((performance.now() - start) / args[2]);
    }
    return times;`, text, batches, batchSize);
  times.sort((a, b) => a - b);
  console.log(`sign_event round trip: median ${times[times.length >> 1].toFixed(2)} ms` +
              ` (${batches} batches of ${batchSize} sequential calls; batch means` +
              ` ${times[0].toFixed(2)} to ${times[times.length - 1].toFixed(2)} ms)`);
} finally {
  await session.close().catch(() => {});
  await driver.stop();
}
