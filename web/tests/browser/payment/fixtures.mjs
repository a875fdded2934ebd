// A poster, a hunter with a Lightning address at the Lightning test service,
// a bounty with the hunter's solution on the relay, and the poster's page on
// its applications, paying through the wallet test service.
import { makeUser, nowSeconds, profileEvent, signAs, waitUntil } from "../harness/index.mjs";
import { applicationEvent, bountyEvent, naddrOf } from "../board/fixtures.mjs";
import { LightningService } from "../../peers/lightning/service.mjs";
import { routeLightning } from "../../peers/lightning/browser-route.mjs";
import { WalletService } from "../../peers/wallet/service.mjs";

let bounties = 0;

// Every toast the page shows, in order, even after it has gone.
function recordToasts() {
  window.__toasts = [];
  const seen = new WeakSet();
  new MutationObserver(() => {
    for (const toast of document.querySelectorAll("[data-sonner-toast]")) {
      const title = toast.querySelector("[data-title]")?.textContent;
      if (seen.has(toast) || !title) continue;
      seen.add(toast);
      // A failure's sentence and its technical text under "Details" are read apart.
      const sentence = toast.querySelector("[data-testid=failure-description]");
      const details = toast.querySelector("[data-testid=failure-details] > span")?.textContent;
      const description = (sentence ?? toast.querySelector("[data-description]"))?.textContent ?? "";
      window.__toasts.push({ title, description, ...(details === undefined ? {} : { details }) });
    }
  }).observe(document, { childList: true, subtree: true });
}

/**
 * Options: `mode` of the hunter at the Lightning service, `walletMode`,
 * `walletDelayMs` (a slow wallet), `profile(addresses)` (the hunter's
 * profile content; a text is stored as is), `bountyTags` (the bounty's tags
 * instead of the usual ones).
 */
export async function payingWorld(
  harness,
  { mode, walletMode = "success", walletDelayMs = 0, profile, bountyTags } = {},
) {
  const poster = makeUser();
  const hunter = makeUser();
  const service = new LightningService();
  const addresses = service.addUser("hunter", { mode });
  const wallet = new WalletService({
    relayUrl: harness.relay.url,
    settle: (invoice) => service.settle(invoice).preimage,
    mode: walletMode,
  });
  const now = nowSeconds();
  const d = `pay-${++bounties}`;
  const bounty = bountyTags
    ? signAs(poster, { kind: 30050, tags: [["d", d], ...bountyTags], content: "Pay me", created_at: now - 600 })
    : bountyEvent(poster, { d, title: "Pay me", reward: "21", content: "Pay me", created_at: now - 600 });
  const application = applicationEvent(hunter, bounty, {
    status: "submitted",
    content: "Done",
    created_at: now - 300,
    relay: harness.relay.url,
  });
  const content = profile ? profile(addresses) : { name: "Hunter", lud16: addresses.lud16 };
  const hunterProfile =
    typeof content === "string" ? signAs(hunter, { kind: 0, content }) : profileEvent(hunter, content);
  await harness.relay.publish(profileEvent(poster, { name: "Poster" }), hunterProfile, bounty, application);

  const session = await harness.session({ user: poster, signedIn: true });
  await routeLightning(session.context, service);
  // The wallet's lookup_invoice answers from what its node knows: whether the invoice was settled.
  const lookup = (paymentHash) =>
    service.invoices().find((invoice) => invoice.paymentHash === paymentHash)?.settled ? "settled" : "pending";
  session.bridge.payThrough(wallet, { lookup, delayMs: walletDelayMs });
  await session.context.addInitScript(recordToasts);

  const world = {
    poster,
    hunter,
    service,
    wallet,
    bounty,
    application,
    session,
    addresses,
    d,
    page: undefined,
    /** A new page on the bounty's applications, once the card with `content` shows. */
    async open(content = "Done") {
      world.page = await session.open(`/b/${naddrOf(bounty)}?tab=applications`);
      await world.page.getByText(content, { exact: true }).waitFor();
      return world.page;
    },
    button: (name) => world.page.getByRole("button", { name, exact: true }),
    payDialog: () => world.page.getByRole("dialog", { name: "Pay the reward" }),
    riskDialog: () => world.page.getByRole("dialog", { name: "Pay a second time?" }),
    card: (content) => world.page.getByTestId("application-card").filter({ hasText: content }),
    toasts: () => world.page.evaluate(() => window.__toasts),
    /** Waits for a toast titled `title`; answers its description. */
    async toast(title) {
      return (await world.failure(title)).description;
    },
    /** Waits for a toast titled `title`; answers its description and the text under its "Details". */
    async failure(title) {
      const found = await waitUntil(async () => (await world.toasts()).find((toast) => toast.title === title), {
        what: `the toast "${title}"`,
      });
      return { description: found.description, details: found.details };
    },
    /** Presses "Accept Solution" and confirms with "Pay". */
    async acceptAndPay() {
      await world.button("Accept Solution").click();
      await world.payDialog().getByRole("button", { name: "Pay", exact: true }).click();
      await world.payDialog().waitFor({ state: "hidden" });
    },
    /** The bounty versions the relay holds for this bounty's address. */
    stored: () => harness.relay.query({ kinds: [30050], authors: [poster.pubkey], "#d": [d] }),
    statusOnRelay: async () => (await world.stored())[0]?.tags.find((tag) => tag[0] === "s")?.[1],
    /** The zap requests the service was sent, parsed. */
    zapRequests: () => service.requests("callback").map((entry) => JSON.parse(entry.query.nostr)),
    payments: () => session.bridge.calls.filter((call) => call.cmd === "pay_invoice"),
    settled: () => service.invoices().filter((invoice) => invoice.settled),
    /** Invoices the wallet was asked to pay (never one twice). */
    walletPayments: () => session.bridge.walletPayments,
    /** Another hunter at the Lightning service (as `name` in lower case), with a profile and a solution on the relay. */
    async addHunter(name, content) {
      const other = makeUser();
      const { lud16 } = service.addUser(name.toLowerCase());
      const solution = applicationEvent(other, bounty, {
        status: "submitted",
        content,
        created_at: now - 200,
        relay: harness.relay.url,
      });
      await harness.relay.publish(profileEvent(other, { name, lud16 }), solution);
      return { user: other, application: solution };
    },
    /** Kind-30050 events the page published. */
    publishedBounties: () => session.traffic.published().filter((event) => event.kind === 30050),
  };
  await world.open();
  return world;
}
