// One place to set up a browser test file: a relay, the built page served
// locally and a browser, started before the file's tests and stopped after.
import { after, before } from "node:test";
import { startRelay } from "./relay.mjs";
import { serveDist } from "./server.mjs";
import { launchBrowser, newSession } from "./browser.mjs";

export { startRelay } from "./relay.mjs";
export { serveDist } from "./server.mjs";
export { launchBrowser, newSession, BridgeStandIn, waitUntil, isWatch } from "./browser.mjs";
export { makeUser, nowSeconds, signAs, profileEvent } from "./keys.mjs";

/**
 * Registers before/after hooks and returns an object whose fields are filled
 * once the hooks ran: relay, site ({origin}), browser, and
 * session(options) = newSession with this file's relay and origin.
 */
export function useHarness() {
  const harness = { relay: undefined, site: undefined, browser: undefined };
  const sessions = [];
  before(async () => {
    [harness.relay, harness.site, harness.browser] = await Promise.all([startRelay(), serveDist(), launchBrowser()]);
  });
  after(async () => {
    await Promise.allSettled(sessions.map((session) => session.close()));
    await harness.browser?.close();
    await harness.site?.close();
    await harness.relay?.close();
    // Every screen these tests walked works within the page's policy: the
    // policy blocked nothing the page itself does.
    const violations = sessions.filter((s) => !s.expectPolicyViolations).flatMap((s) => s.policyViolations);
    if (violations.length > 0) {
      throw new Error(`the page's Content Security Policy blocked something:\n${JSON.stringify(violations, null, 2)}`);
    }
  });
  harness.session = async (options) => {
    const session = await newSession(harness.browser, {
      origin: harness.site.origin,
      relayUrl: harness.relay.url,
      ...options,
    });
    sessions.push(session);
    return session;
  };
  return harness;
}
