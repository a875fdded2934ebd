// Where a hunter's profile leads a zap: the Lightning address (LUD-16) split
// at its first "@", else the LNURL (LUD-01) decoded; only HTTPS services.
import { describe, expect, it } from "vitest";
import { bech32 } from "@scure/base";
import { payRequestTarget, readPayLimits } from "./lnurl-pay";

const lnurl = (url: string, prefix = "lnurl") =>
  bech32.encode(prefix, bech32.toWords(new TextEncoder().encode(url)), false);
const PAY_URL = "https://ln.test/lnurlp/hunter?tag=x";

describe("payRequestTarget", () => {
  it.each([
    ["a Lightning address", { lud16: "hunter@ln.test" }, "https://ln.test/.well-known/lnurlp/hunter", "hunter@ln.test"],
    [
      "one with a further @",
      { lud16: "hunter@ln.test@other.test" },
      "https://ln.test/.well-known/lnurlp/hunter",
      "hunter@ln.test@other.test",
    ],
    [
      "an address before an LNURL",
      { lud16: "hunter@ln.test", lud06: lnurl("https://other.test/p") },
      "https://ln.test/.well-known/lnurlp/hunter",
      "hunter@ln.test",
    ],
    ["an LNURL", { lud06: lnurl(PAY_URL) }, PAY_URL, "LNURL at ln.test"],
    ["an LNURL in capitals", { lud06: lnurl(PAY_URL).toUpperCase() }, PAY_URL, "LNURL at ln.test"],
    ["an onion LNURL over http", { lud06: lnurl("http://abc.onion/p") }, "http://abc.onion/p", "LNURL at abc.onion"],
    ["an unusable address, then an LNURL", { lud16: "hunter", lud06: lnurl(PAY_URL) }, PAY_URL, "LNURL at ln.test"],
  ])("%s", (_name, profile, url, label) => {
    expect(payRequestTarget(profile)).toEqual({ url, label });
  });

  it.each([
    ["nothing", {}],
    ["no @", { lud16: "hunter" }],
    ["no name", { lud16: "@ln.test" }],
    ["a domain with a path", { lud16: "hunter@evil.test/other?" }],
    ["an LNURL to plain http", { lud06: lnurl("http://ln.test/p") }],
    ["another bech32 prefix", { lud06: lnurl(PAY_URL, "lnurq") }],
    ["text that is no LNURL", { lud06: "lnurl1notbech32" }],
  ])("is nothing for %s", (_name, profile) => {
    expect(payRequestTarget(profile)).toBeUndefined();
  });
});

describe("readPayLimits", () => {
  it.each([
    ["a usual range", { minSendable: 1000, maxSendable: 11000000000 }, { minSendable: 1000, maxSendable: 11000000000 }],
    ["one amount only", { minSendable: 5000, maxSendable: 5000 }, { minSendable: 5000, maxSendable: 5000 }],
    ["the smallest above the largest", { minSendable: 2000, maxSendable: 1000 }, undefined],
    ["amounts as text", { minSendable: "1000", maxSendable: "2000" }, undefined],
    ["a fraction", { minSendable: 1000.5, maxSendable: 2000 }, undefined],
    ["zero", { minSendable: 0, maxSendable: 2000 }, undefined],
    ["no largest", { minSendable: 1000 }, undefined],
    ["beyond exact numbers", { minSendable: 1000, maxSendable: 2 ** 60 }, undefined],
    ["no object", [1000, 2000], undefined],
    ["null", null, undefined],
  ])("%s", (_name, answer, expected) => {
    expect(readPayLimits(answer)).toEqual(expected);
  });
});
