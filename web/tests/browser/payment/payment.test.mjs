// Paying the reward from the poster's application card, against the real
// relay, the Lightning test service (reached through the browser's routing)
// and the wallet test service's pay path behind the bridge stand-in.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { makeUser, useHarness, waitUntil } from "../harness/index.mjs";
import { readInvoice } from "../../peers/lightning/read-invoice.mjs";
import { payingWorld } from "./fixtures.mjs";

const harness = useHarness();

const GENERAL = "Your zap has failed.";
const NOTHING_PAID = "Nothing was paid.";

async function assertPaidAndComplete(world) {
  await waitUntil(async () => (await world.statusOnRelay()) === "complete", {
    what: "the completed bounty on the relay",
  });
  await world.page.getByText("Solution Provided", { exact: true }).waitFor();
  assert.equal(world.payments().length, 1, "pay_invoice exactly once");
  assert.equal(world.settled().length, 1);
}

describe("accepting a solution", () => {
  it("confirms, pays the checked invoice once, sees the receipt and completes the bounty", async () => {
    const world = await payingWorld(harness);
    const { page, application, hunter, service } = world;

    await world.button("Accept Solution").click();
    // The dialog opens once the checks before paying have passed.
    await world.payDialog().waitFor();
    const confirmation = world.payDialog().getByTestId("pay-confirmation");
    assert.deepEqual(await confirmation.locator("dd").allTextContents(), ["21 sats", "Hunter", "hunter@ln.test"]);
    await world.payDialog().getByRole("button", { name: "Pay", exact: true }).click();

    assert.equal(await world.toast("Zap Receipt"), "A receipt has been generated for this zap.");
    const [invoice] = service.invoices();
    assert.deepEqual(
      world.payments().map((call) => call.args),
      [{ payInvoiceRequest: { invoice: invoice.invoice } }],
    );
    assert.equal(readInvoice(invoice.invoice).amountMsat, "21000");
    const [zapRequest] = world.zapRequests();
    assert.deepEqual(zapRequest.tags, [
      ["p", hunter.pubkey],
      ["amount", "21000"],
      ["relays", harness.relay.url],
      ["e", application.id],
    ]);
    assert.equal(zapRequest.content, "");

    await assertPaidAndComplete(world);
    await page.getByText("Paid", { exact: true }).waitFor();
    const toasts = await world.toasts();
    assert.deepEqual(toasts.slice(0, 2), [
      { title: "Zap sent", description: `Payment hash: ${invoice.paymentHash}` },
      { title: "Zap Receipt", description: "A receipt has been generated for this zap." },
    ]);

    const [completed] = await world.stored();
    assert.deepEqual(completed.tags, [
      ["d", world.d],
      ["title", "Pay me"],
      ["s", "complete"],
      ["reward", "21"],
      ["c", "BTC"],
      ["p", hunter.pubkey],
      ["e", application.id, harness.relay.url],
      ["t", "bitcoin"],
    ]);
    assert.equal(completed.content, world.bounty.content);
    assert.ok(completed.created_at > world.bounty.created_at);
    assert.equal(await world.button("Accept Solution").count(), 0, "a complete bounty offers no acceptance");
  });

  it("pays nothing on Cancel", async () => {
    const world = await payingWorld(harness);
    await world.button("Accept Solution").click();
    await world.payDialog().getByRole("button", { name: "Cancel", exact: true }).click();
    await world.payDialog().waitFor({ state: "hidden" });
    assert.equal(world.session.bridge.count("sign_event"), 0);
    assert.deepEqual(world.service.log, []);
    assert.equal(world.payments().length, 0);
    assert.ok(await world.button("Accept Solution").isEnabled());
  });

  it("pays a hunter with only an LNURL (lud06), and finishes after the page is left", async () => {
    const world = await payingWorld(harness, { profile: ({ lud06 }) => ({ name: "Hunter", lud06 }) });
    await world.button("Accept Solution").click();
    await world.payDialog().waitFor();
    assert.deepEqual(await world.payDialog().locator("dd").allTextContents(), [
      "21 sats",
      "Hunter",
      "LNURL at ln.test",
    ]);
    await world.payDialog().getByRole("button", { name: "Pay", exact: true }).click();
    await waitUntil(() => world.payments().length === 1, { what: "the payment" });
    await world.page.locator(`header a[href="/"]`).click();
    await world.page.waitForURL((url) => url.pathname === "/");

    assert.equal(await world.toast("Zap Receipt"), "A receipt has been generated for this zap.");
    await waitUntil(async () => (await world.statusOnRelay()) === "complete", {
      what: "the completed bounty on the relay",
    });
    assert.equal(world.settled().length, 1);
  });
});

describe("nothing is paid when the zap fails before the payment", () => {
  const cases = [
    { why: "the profile content is empty", profile: () => "", asked: false, description: GENERAL },
    {
      why: "the profile has no Lightning address",
      profile: () => ({ name: "Hunter" }),
      asked: false,
      description: GENERAL,
    },
    { why: "the signer refuses the zap request", refuseSigning: true, description: GENERAL },
    { why: "the Lightning address is unreachable", mode: "unreachable", description: GENERAL },
    { why: "the service does not allow Nostr zaps", mode: "no-allows-nostr", description: GENERAL },
    { why: "the service names no nostrPubkey", mode: "no-nostr-pubkey", description: GENERAL },
    { why: "the callback answers without pr", mode: "no-pr", description: GENERAL },
    {
      why: "the callback answers an LNURL error",
      mode: "error",
      description: "the Lightning test service was told to fail",
    },
    {
      why: "the invoice is for another amount",
      mode: "wrong-amount",
      description: `The invoice asks for 22000 millisatoshis instead of the 21000 of this zap. ${NOTHING_PAID}`,
    },
    {
      why: "the invoice commits to another description",
      mode: "wrong-description-hash",
      description: `The invoice is not for this zap request: its description hash differs. ${NOTHING_PAID}`,
    },
    { why: "the invoice has expired", mode: "expired", description: `The invoice has expired. ${NOTHING_PAID}` },
  ];

  for (const { why, mode, profile, refuseSigning, asked = true, description } of cases) {
    it(`when ${why}`, async () => {
      const world = await payingWorld(harness, { mode, profile });
      if (refuseSigning) world.session.bridge.reject("sign_event", "sign_event: ServerError(Rejected)");
      if (asked) await world.acceptAndPay();
      else await world.button("Accept Solution").click();

      assert.equal(await world.toast("Zap failed"), description);
      if (!asked) {
        assert.equal(await world.payDialog().count(), 0, "nothing to confirm without a Lightning address");
        assert.equal(world.session.bridge.count("sign_event"), 0, "nothing signed");
      }
      assert.equal(world.payments().length, 0);
      assert.equal(world.settled().length, 0);
      assert.equal(await world.statusOnRelay(), "open");
      await waitUntil(() => world.button("Accept Solution").isEnabled(), { what: "the button usable again" });
    });
  }
});

describe("the signer's payment answer decides", () => {
  it("a refused payment shows the signer's reason, completes nothing and can be tried again", async () => {
    const world = await payingWorld(harness, { walletMode: "error:INSUFFICIENT_BALANCE" });
    await world.acceptAndPay();
    assert.deepEqual(await world.failure("Payment failed"), {
      description: "The wallet did not make the payment. No money was sent.",
      details: "not paid: the wallet refused the payment: INSUFFICIENT_BALANCE: test wallet says INSUFFICIENT_BALANCE",
    });
    await waitUntil(() => world.button("Accept Solution").isEnabled(), { what: "the button usable again" });
    assert.equal(await world.page.getByTestId("payment-unknown").count(), 0);

    world.wallet.setMode("success");
    await world.acceptAndPay();
    await assertPaidAndComplete({ ...world, payments: () => world.payments().slice(1) });
    const titles = (await world.toasts()).map((toast) => toast.title);
    assert.deepEqual(titles.slice(0, 1), ["Payment failed"]);
    assert.equal(world.publishedBounties().length, 1, "only the paid attempt completed the bounty");
  });

  it("an unknown outcome is headed as such, kept across a restart, and checked without paying again", async () => {
    const world = await payingWorld(harness, { walletMode: "silence" });
    await world.acceptAndPay();
    const unknown = await world.failure("Payment status unknown");
    assert.match(
      unknown.description,
      /^The wallet did not tell whether the payment went through\. Money may have moved/,
    );
    assert.match(unknown.details, /^payment status unknown: /);
    await world.page.getByTestId("payment-unknown").getByText("Payment status unknown").waitFor();
    assert.ok(
      !(await world.toasts()).some((toast) => toast.title === "Payment failed"),
      "an unknown outcome is never called failed",
    );
    assert.equal(world.publishedBounties().length, 0);

    // After a restart the card still knows, and offers only to check.
    const page = await world.open();
    await page.getByText("Payment status unknown").waitFor();
    assert.equal(await world.button("Accept Solution").count(), 0);
    await world.button("Check payment").click();
    await waitUntil(async () => (await world.toasts()).some((toast) => toast.title === "Payment status unknown"), {
      what: "the check's answer",
    });
    await world.button("Check payment").waitFor();
    // The same invoice was asked about again; nothing new was fetched or paid.
    const [invoice] = world.service.invoices();
    assert.deepEqual(
      world.payments().map((call) => call.args.payInvoiceRequest.invoice),
      [invoice.invoice, invoice.invoice],
    );
    assert.equal(world.service.requests("callback").length, 1);
    assert.deepEqual(world.walletPayments(), [invoice.invoice]);
    assert.equal(world.settled().length, 0);
  });

  it("no receipt within five queries: 'Receipt not found', and the bounty is completed", async () => {
    const world = await payingWorld(harness, { mode: "no-receipt" });
    await world.acceptAndPay();
    assert.equal(await world.toast("Zap sent"), `Payment hash: ${world.service.invoices()[0].paymentHash}`);
    await waitUntil(async () => (await world.toasts()).some((toast) => toast.description === "Receipt not found"), {
      what: "Receipt not found",
    });
    await assertPaidAndComplete(world);
    assert.equal(await world.page.getByText("Paid", { exact: true }).count(), 0);
  });

  it("ignores a receipt signed by another key than the service's nostrPubkey", async () => {
    const world = await payingWorld(harness, { mode: "receipt-wrong-key" });
    await world.acceptAndPay();
    await waitUntil(async () => (await world.toasts()).some((toast) => toast.description === "Receipt not found"), {
      what: "Receipt not found",
    });
    const receipts = await harness.relay.query({ kinds: [9735], "#e": [world.application.id] });
    assert.equal(receipts.length, 1, "the forged receipt is on the relay");
    assert.ok(!(await world.toasts()).some((toast) => toast.title === "Zap Receipt"));
    await assertPaidAndComplete(world);
  });
});

describe("after the payment, the bounty is completed once and never paid again", () => {
  it("a refused completion leaves the bounty open and offers only 'Complete Bounty', also after a restart", async () => {
    const world = await payingWorld(harness);
    const { bridge } = world.session;
    bridge.hold("pay_invoice");
    await world.acceptAndPay();
    await waitUntil(() => bridge.count("pay_invoice") === 1, { what: "the payment" });
    // The zap request is signed; the completed bounty will not be.
    bridge.reject("sign_event", "sign_event: ServerError(Rejected)");
    bridge.release("pay_invoice");

    assert.equal(await world.toast("Signature refused"), "Your signer refused to sign, so nothing was published.");
    assert.equal(await world.statusOnRelay(), "open");
    await world.button("Complete Bounty").waitFor();
    assert.equal(await world.button("Accept Solution").count(), 0);

    bridge.restore("sign_event");
    const page = await world.open();
    await world.button("Complete Bounty").click();
    await page.getByText("Solution Provided", { exact: true }).waitFor();
    await assertPaidAndComplete(world);
  });

  it("a completion no relay accepts says so, and 'Complete Bounty' finishes it without paying", async () => {
    const world = await payingWorld(harness);
    const refusal = harness.relay.refuse(
      (event) => event?.kind === 30050 && event.pubkey === world.poster.pubkey,
      "blocked: not now",
    );
    await world.acceptAndPay();
    assert.equal(await world.toast("No relay accepted the event"), "blocked: not now");
    assert.equal(await world.statusOnRelay(), "open");

    refusal.allow();
    await world.button("Complete Bounty").click();
    await assertPaidAndComplete(world);
  });
});

describe("nothing is paid when the bounty could not be completed after paying", () => {
  const WITHOUT_C = [
    ["title", "Pay me"],
    ["s", "open"],
    ["reward", "21"],
    ["t", "bitcoin"],
  ];
  const cases = [
    {
      why: "the signer holds another key than the bounty's author (a stale sign-in)",
      staleKey: true,
      reason: "Your signer holds a different key than the one you signed in with. Nothing was paid.",
    },
    {
      why: "the bounty has no 'c'",
      bountyTags: WITHOUT_C,
      reason: 'This bounty lacks "c", so it could not be completed after paying. Nothing was paid.',
    },
    {
      why: "the bounty has neither 'title' nor 'c'",
      bountyTags: WITHOUT_C.slice(1),
      reason: 'This bounty lacks "title", "c", so it could not be completed after paying. Nothing was paid.',
    },
  ];
  for (const { why, staleKey, bountyTags, reason } of cases) {
    it(`when ${why}`, async () => {
      const world = await payingWorld(harness, { bountyTags });
      if (staleKey) world.session.bridge.answer("login", makeUser().npub);
      await world.button("Accept Solution").click();
      assert.equal(await world.toast("Zap failed"), reason);
      assert.equal(await world.page.getByRole("button", { name: "Sign in again" }).count(), staleKey ? 1 : 0);
      assert.equal(await world.payDialog().count(), 0, "nothing to confirm");
      assert.deepEqual(world.service.log, [], "no invoice asked for");
      assert.equal(world.session.bridge.count("sign_event"), 0);
      assert.equal(world.payments().length, 0);
      assert.equal(await world.statusOnRelay(), "open");
    });
  }
});
