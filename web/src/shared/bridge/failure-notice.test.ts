// How each failure of signing or paying reads to a person: the bridge's
// rejection text decides the kind, the kind decides the heading and
// sentence, and the technical text is kept for "Details".
import { describe, expect, it } from "vitest";
import { paymentFailureNotice, signingFailureNotice } from "./failure-notice";
import { readPaymentRejection } from "./pay-invoice";
import { readSigningRejection, signerKeyMismatch } from "./signing-failure";

describe("signing failures", () => {
  it.each([
    ["the user's refusal", "sign_event: ServerError(Rejected)", "refused", "Signature refused"],
    ["a refusal of the key", "login: ServerError(Rejected)", "refused", "Signature refused"],
    ["the bare refusal", "ServerError(Rejected)", "refused", "Signature refused"],
    ["no signer", "sign_event: UdsClientError(ServerNotRunning)", "no signer", "Signer not reachable"],
    ["no shell", "the desktop shell is not available", "no signer", "Signer not reachable"],
    ["an internal error", "sign_event: ServerError(InternalError)", "failed", "Not signed"],
    ["a lost answer", "sign_event: UdsClientError(UdsSocketError)", "failed", "Not signed"],
    ["a recognised text with more after it", "sign_event: ServerError(Rejected) later", "failed", "Not signed"],
    ["a thrown error", new Error("Unexpected token"), "failed", "Not signed"],
  ])("%s", (_name, rejection, kind, title) => {
    const failure = readSigningRejection(rejection);
    const notice = signingFailureNotice(failure);
    const text = rejection instanceof Error ? rejection.message : rejection;
    expect({
      kind: failure.kind,
      title: notice.title,
      details: notice.details,
      signInAgain: notice.signInAgain,
    }).toEqual({
      kind,
      title,
      details: text,
      signInAgain: undefined,
    });
    // The sentence never repeats the technical text.
    expect(notice.description).not.toContain(text);
  });

  it("a signer holding another key says so and offers to sign in again", () => {
    const notice = signingFailureNotice(signerKeyMismatch("a".repeat(64), "b".repeat(64)));
    expect(notice).toMatchObject({ title: "Signed in with another key", signInAgain: true });
    expect(notice.description).toMatch(/^Your signer holds a different key than the one you signed in with\./);
  });
});

describe("payment failures", () => {
  // The headings keep their meaning: only a proven or refused payment is "failed".
  it.each([
    [
      "the wallet's refusal",
      "pay_invoice: ErrorPaymentFailed: not paid: the wallet refused",
      "Payment failed",
      /No money was sent/,
    ],
    ["the user's refusal", "pay_invoice: ServerError(Rejected)", "Payment failed", /nothing was sent now/],
    [
      "the signer's unknown outcome",
      "pay_invoice: ErrorPaymentFailed: payment status unknown: silence",
      "Payment status unknown",
      /Money may have moved/,
    ],
    [
      "an unrecognised text",
      "pay_invoice: UdsClientError(UdsSocketError)",
      "Payment status unknown",
      /Money may have moved/,
    ],
  ])("%s", (_name, rejection, title, sentence) => {
    const failure = readPaymentRejection(rejection);
    const notice = paymentFailureNotice(failure);
    expect(notice.title).toBe(title);
    expect(notice.description).toMatch(sentence);
    expect(notice.details).toBe(failure.reason);
    expect(notice.description).not.toContain("pay_invoice");
  });
});
