// The sign_event bridge through the program's automation build: the median
// round trip from the page to the signer and back, then many calls started
// at once, each answer checked (same event, the signer's key, a valid
// signature). Expects a signer on BANTREL_SIGNER_SOCKET and DISPLAY set.
//
//   node roundtrip.mjs <automation program> [batches] [concurrent calls]
import { getEventHash, nip19, verifyEvent } from "./nostr.mjs";
import { Session, INVOKE, startDriver } from "../tests/e2e/harness.mjs";

const [program, runs = "20", concurrent = "1000"] = process.argv.slice(2);
const driver = await startDriver({ ...process.env });
const session = await Session.open(driver, program);

function unsigned(pubkey, content) {
  const event = { kind: 1, created_at: Math.floor(Date.now() / 1000), tags: [], content, pubkey };
  return { id: getEventHash(event), ...event, sig: "" };
}

try {
  const login = await session.invoke("login");
  if (login.outcome !== "resolved") throw new Error(`login: ${login.value}`);
  const pubkey = nip19.decode(login.value).data;

  // The page's clock is coarsened to whole milliseconds, so each sample is
  // the mean of a batch of sequential calls; the median is over batches. The
  // first calls are not counted: they share the machine with the page's own
  // start (its first draw, its relay connections) and with first-use costs.
  const batches = Number(runs), batchSize = 10, warmUp = 100;
  const times = await session.run(`${INVOKE};
    for (let i = 0; i < args[3]; i++) {
      const answer = await invoke("sign_event", { event: args[0] });
      if (answer.outcome !== "resolved") throw answer.value;
    }
    const times = [];
    for (let b = 0; b < args[1]; b++) {
      const start = performance.now();
      for (let i = 0; i < args[2]; i++) {
        const answer = await invoke("sign_event", { event: args[0] });
        if (answer.outcome !== "resolved") throw answer.value;
      }
      times.push((performance.now() - start) / args[2]);
    }
    return times;`, JSON.stringify(unsigned(pubkey, "bench")), batches, batchSize, warmUp);
  times.sort((a, b) => a - b);
  console.log(`page -> signer -> page sign_event round trip: median ${times[times.length >> 1].toFixed(2)} ms` +
              ` (${batches} batches of ${batchSize} sequential calls after ${warmUp} uncounted; batch means` +
              ` ${times[0].toFixed(2)} to ${times[times.length - 1].toFixed(2)} ms)`);

  // All started in one go; every answer must be the very event asked for,
  // signed by the signer's key.
  const events = Array.from({ length: Number(concurrent) }, (_, i) => unsigned(pubkey, `concurrent ${i}`));
  const { elapsed, answers } = await session.run(`${INVOKE};
    const start = performance.now();
    const answers = await Promise.all(args[0].map((event) => invoke("sign_event", { event })));
    return { elapsed: performance.now() - start, answers };`, events.map((e) => JSON.stringify(e)));
  let correct = 0;
  const failures = new Map();
  answers.forEach((answer, i) => {
    let fault;
    if (answer.outcome !== "resolved") fault = `rejected: ${answer.value}`;
    else {
      const signed = JSON.parse(answer.value);
      if (signed.id !== events[i].id || signed.content !== events[i].content) fault = "another event's answer";
      else if (signed.pubkey !== pubkey) fault = "another key";
      else if (!verifyEvent(signed)) fault = "bad signature";
    }
    if (fault) failures.set(fault, (failures.get(fault) ?? 0) + 1);
    else correct++;
  });
  console.log(`${events.length} concurrent sign_event calls from the page: ${correct} correct,` +
              ` ${events.length - correct} failed, all answered in ${elapsed.toFixed(0)} ms` +
              [...failures].map(([fault, n]) => `; ${n}× ${fault}`).join(""));
} finally {
  await session.close().catch(() => {});
  await driver.stop();
}
