// One bounty pays one reward: against the real relay, the Lightning test
// service and the wallet test service behind the bridge stand-in (which,
// like our signer, never pays one invoice twice), whatever the poster
// presses after a payment, no second payment goes out unasked.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { makeUser, useHarness, waitUntil } from "../harness/index.mjs";
import { applicationEvent, zapReceipt } from "../board/fixtures.mjs";
import { payingWorld } from "./fixtures.mjs";

const harness = useHarness();

// Pays the hunter while no relay takes the completed bounty, so it stays open with the reward paid.
async function paidButOpen(world) {
  const refusal = harness.relay.refuse(
    (event) => event?.kind === 30050 && event.pubkey === world.poster.pubkey,
    "blocked: not now",
  );
  await world.acceptAndPay();
  await world.toast("No relay accepted the event");
  assert.equal(await world.statusOnRelay(), "open");
  return refusal;
}

describe("after a payment, no card offers a plain 'Accept Solution'", () => {
  it("the hunter's updated application: 'Complete Bounty', said to be paid, nothing paid again", async () => {
    const world = await payingWorld(harness);
    const refusal = await paidButOpen(world);
    // The hunter republishes the solution (same d): the relay keeps only the new version.
    const updated = applicationEvent(world.hunter, world.bounty, { status: "submitted", content: "Done, and better" });
    await harness.relay.publish(updated);

    await world.open("Done, and better");
    const card = world.card("Done, and better");
    await card.getByText("Paid for an earlier version of this application").waitFor();
    await card.getByRole("button", { name: "Complete Bounty", exact: true }).waitFor();
    for (const offer of ["Accept Solution", "Pay a second reward", "Pay again"])
      assert.equal(await card.getByRole("button", { name: offer }).count(), 0, offer);

    refusal.allow();
    await world.button("Complete Bounty").click();
    await waitUntil(async () => (await world.statusOnRelay()) === "complete", {
      what: "the completed bounty on the relay",
    });
    const [completed] = await world.stored();
    assert.deepEqual(completed.tags.find((tag) => tag[0] === "e").slice(0, 2), ["e", updated.id]);
    assert.equal(world.payments().length, 1);
    assert.equal(world.settled().length, 1);
  });

  for (const { outcome, walletMode, note } of [
    { outcome: "paid", walletMode: "success", note: "Reward paid to Hunter" },
    { outcome: "of unknown outcome", walletMode: "silence", note: "Reward may have been paid to Hunter" },
  ]) {
    it(`another hunter's card, the reward ${outcome}: it says to whom, and paying needs a confirmation naming the risk`, async () => {
      const world = await payingWorld(harness, { walletMode });
      await world.addHunter("Other", "Mine is better");
      if (walletMode === "success") await paidButOpen(world);
      else {
        await world.acceptAndPay();
        await world.toast("Payment status unknown");
      }
      const page = await world.open();
      await page.getByText("Mine is better", { exact: true }).waitFor();
      const other = world.card("Mine is better");
      await other.getByText(note, { exact: true }).waitFor();
      assert.equal(await page.getByRole("button", { name: "Accept Solution" }).count(), 0);

      await other.getByRole("button", { name: "Pay a second reward" }).click();
      await world.payDialog().getByRole("button", { name: "Pay", exact: true }).click();
      const risk = await world.riskDialog().textContent();
      assert.match(
        risk,
        walletMode === "success"
          ? /already paid to Hunter\. Paying Other now pays the reward a second time\./
          : /to Hunter may have gone through: its outcome is unknown\. Paying Other now may pay the reward twice\./,
      );
      await world.riskDialog().getByRole("button", { name: "Cancel", exact: true }).click();
      await world.riskDialog().waitFor({ state: "hidden" });
      assert.equal(world.payments().length, 1, "Cancel pays nothing");
      assert.equal(world.service.requests("callback", "other").length, 0);

      if (walletMode !== "success") return;
      // A second reward, deliberately: the other hunter's own invoice.
      await other.getByRole("button", { name: "Pay a second reward" }).click();
      await world.payDialog().getByRole("button", { name: "Pay", exact: true }).click();
      await world.riskDialog().getByRole("button", { name: "Pay again", exact: true }).click();
      await waitUntil(() => world.settled().length === 2, { what: "the second reward" });
      assert.deepEqual(
        world.settled().map((invoice) => invoice.user),
        ["hunter", "other"],
      );
    });
  }
});

describe("receipts on the relays count", () => {
  it("a payment made on another install: 'Complete Bounty' beside 'Paid', nothing paid", async () => {
    const world = await payingWorld(harness);
    await world.button("Accept Solution").waitFor();
    // Paid elsewhere after this page looked: only the look-up before the pay dialog can know.
    await harness.relay.publish(zapReceipt(makeUser(), world.poster, world.application));
    await world.button("Accept Solution").click();
    assert.match(await world.toast("Already paid"), /this bounty's reward was paid already\. Nothing was paid now\./);
    await world.button("Complete Bounty").waitFor();
    await world.card("Done").getByText("Paid", { exact: true }).waitFor();
    assert.equal(await world.payDialog().count(), 0);

    // Another install, nothing stored: the label and the button agree from the start.
    const fresh = await harness.session({ user: world.poster, signedIn: true });
    const page = await fresh.open(new URL(world.page.url()).pathname + "?tab=applications");
    await page.getByText("Paid", { exact: true }).waitFor();
    await page.getByRole("button", { name: "Complete Bounty", exact: true }).click();
    await waitUntil(async () => (await world.statusOnRelay()) === "complete", {
      what: "the completed bounty on the relay",
    });
    assert.equal(await page.getByRole("button", { name: "Accept Solution" }).count(), 0);
    assert.equal(world.payments().length + fresh.bridge.count("pay_invoice"), 0, "nothing paid on either install");
    assert.deepEqual(world.service.log, []);
  });
});

describe("an unknown outcome that was in fact paid is closed by checking", () => {
  // The wallet settles, then answers with a preimage that does not match: "payment status unknown".
  for (const { how, mode, evidence, asked } of [
    {
      how: "the receipt on the relay",
      mode: "honest",
      evidence: /^A receipt on your relays shows that the reward was paid\./,
      asked: 1,
    },
    {
      how: "the signer asking the wallet (no receipt)",
      mode: "no-receipt",
      evidence: /^Your signer reports that the reward was paid\./,
      asked: 2,
    },
  ]) {
    it(`through ${how}: 'Check payment' → 'Complete Bounty', no second payment`, async () => {
      const world = await payingWorld(harness, { mode, walletMode: "wrong-preimage" });
      await world.acceptAndPay();
      assert.match((await world.failure("Payment status unknown")).details, /preimage does not match/);
      assert.equal(world.publishedBounties().length, 0);

      await world.button("Check payment").click();
      assert.match(await world.toast("Payment confirmed"), evidence);
      await world.button("Complete Bounty").click();
      await waitUntil(async () => (await world.statusOnRelay()) === "complete", {
        what: "the completed bounty on the relay",
      });
      const [invoice] = world.service.invoices();
      assert.equal(world.settled().length, 1, "the Lightning service was paid once");
      assert.deepEqual(world.walletPayments(), [invoice.invoice]);
      assert.equal(world.payments().length, asked, "the same invoice asked about, never a new one");
      assert.equal(world.service.requests("callback").length, 1);
    });
  }
});

describe("a slow wallet", () => {
  it("answers after 6 s: the card says it is paying, then the receipt is seen and 'Paid' shown", async () => {
    const world = await payingWorld(harness, { walletDelayMs: 6000 });
    await world.acceptAndPay();
    await world.page
      .getByTestId("reward-paying")
      .getByText("Paying… your signer waits up to 60 s for the wallet.")
      .waitFor();
    assert.equal(await world.toast("Zap Receipt"), "A receipt has been generated for this zap.");
    await world.card("Done").getByText("Paid", { exact: true }).waitFor();
    await waitUntil(async () => (await world.statusOnRelay()) === "complete", {
      what: "the completed bounty on the relay",
    });
    assert.ok(!(await world.toasts()).some((toast) => toast.description === "Receipt not found"));
    assert.equal(world.settled().length, 1);
  });
});

describe("dialogs in a 480×360 window", () => {
  // Every button inside the dialog, the dialog inside the window, and no sideways scrolling.
  async function assertFits(page, dialog, name) {
    const path = join(tmpdir(), `bantrel-${name}.png`);
    await page.screenshot({ path });
    const viewport = page.viewportSize();
    const box = await dialog.boundingBox();
    const inside = (inner, outer) =>
      inner.x >= outer.x - 0.5 &&
      inner.y >= outer.y - 0.5 &&
      inner.x + inner.width <= outer.x + outer.width + 0.5 &&
      inner.y + inner.height <= outer.y + outer.height + 0.5;
    assert.ok(inside(box, { x: 0, y: 0, ...viewport }), `${name}: the dialog fits the window (${path})`);
    for (const button of await dialog.getByRole("button").all()) {
      const label = (await button.textContent()) || "Close";
      assert.ok(inside(await button.boundingBox(), box), `${name}: "${label}" is inside the dialog (${path})`);
    }
    assert.ok(
      await dialog.evaluate((element) => element.scrollWidth <= element.clientWidth),
      `${name}: no sideways scrolling (${path})`,
    );
  }

  it("the pay dialog and the second-payment dialog with a long payment hash in the signer's words", async () => {
    const world = await payingWorld(harness);
    await world.button("Accept Solution").waitFor();
    // An entry of an older version: kept by application id, without its invoice.
    const hash = "ab".repeat(32);
    await world.page.evaluate(
      ({ id, hash }) => {
        const entry = {
          state: "unknown",
          paymentHash: hash,
          amountMsat: "21000",
          at: Date.now(),
          reason: `payment status unknown: no answer from the wallet for payment ${hash}${hash}`,
        };
        localStorage.setItem("bantrel-zap-storage", JSON.stringify({ state: { zaps: { [id]: entry } }, version: 0 }));
      },
      { id: world.application.id, hash },
    );
    const page = await world.open();
    await page.setViewportSize({ width: 480, height: 360 });
    await world.button("Check payment").waitFor();
    await world.button("Pay again").click();
    await world.payDialog().waitFor();
    await assertFits(page, world.payDialog(), "pay-dialog");
    await world.payDialog().getByRole("button", { name: "Pay", exact: true }).click();
    await world.riskDialog().getByText(hash, { exact: false }).waitFor();
    await assertFits(page, world.riskDialog(), "second-payment-dialog");
    await world.riskDialog().getByRole("button", { name: "Cancel", exact: true }).click();
    assert.equal(world.payments().length, 0);
  });
});
