// What each rejection of pay_invoice proves: the signer's reason by how it
// begins; the recognised texts of the shell as a refusal of this call; any
// other text may have come after the payment went out.
import { afterEach, describe, expect, it } from "vitest";
import { payInvoice, readPaymentRejection } from "./pay-invoice";

describe("readPaymentRejection", () => {
  it.each([
    [
      "the wallet's refusal",
      "pay_invoice: ErrorPaymentFailed: not paid: the wallet refused the payment: INSUFFICIENT_BALANCE: broke",
      "not paid: the wallet refused the payment: INSUFFICIENT_BALANCE: broke",
      "not paid",
    ],
    ["the budget", "pay_invoice: ErrorPaymentFailed: over the budget: 21 sats", "over the budget: 21 sats", "refused"],
    [
      "the signer's unknown outcome",
      "pay_invoice: ErrorPaymentFailed: payment status unknown: no answer",
      "payment status unknown: no answer",
      "unknown",
    ],
    ["a malformed invoice", "pay_invoice: ErrorMalformedInvoice", "pay_invoice: ErrorMalformedInvoice", "refused"],
    [
      "no signer",
      "pay_invoice: UdsClientError(ServerNotRunning)",
      "pay_invoice: UdsClientError(ServerNotRunning)",
      "refused",
    ],
    ["the user's refusal", "pay_invoice: ServerError(Rejected)", "pay_invoice: ServerError(Rejected)", "refused"],
    ["no such command", "command pay_invoice not found", "command pay_invoice not found", "refused"],
    [
      "bad arguments",
      "invalid args `payInvoiceRequest` for command `pay_invoice`: missing field `invoice`",
      "invalid args `payInvoiceRequest` for command `pay_invoice`: missing field `invoice`",
      "refused",
    ],
    [
      "a lost answer",
      "pay_invoice: UdsClientError(UdsSocketError)",
      "payment status unknown: pay_invoice: UdsClientError(UdsSocketError)",
      "unknown",
    ],
    [
      "a recognised text with more after it",
      "pay_invoice: ServerError(Rejected) later",
      "payment status unknown: pay_invoice: ServerError(Rejected) later",
      "unknown",
    ],
    ["no text at all", undefined, "payment status unknown: undefined", "unknown"],
  ])("%s", (_name, rejection, reason, kind) => {
    const failure = readPaymentRejection(rejection);
    expect({ reason: failure.reason, kind: failure.kind, unknown: failure.unknown }).toEqual({
      reason,
      kind,
      unknown: kind === "unknown",
    });
  });
});

describe("payInvoice", () => {
  afterEach(() => {
    delete window.__BANTREL_INVOKE__;
  });

  it("sends the invoice as payInvoiceRequest and resolves on the signer's answer", async () => {
    const sent: Record<string, unknown>[] = [];
    window.__BANTREL_INVOKE__ = (message) => {
      sent.push(message);
      (window as unknown as Record<string, (v: unknown) => void>)[`_${message.callback}`](null);
    };
    await expect(payInvoice("lnbc1")).resolves.toBeUndefined();
    expect(sent[0]).toMatchObject({ cmd: "pay_invoice", payInvoiceRequest: { invoice: "lnbc1" } });
  });

  it("outside the shell nothing is paid", async () => {
    await expect(payInvoice("lnbc1")).rejects.toMatchObject({ kind: "refused" });
  });
});
