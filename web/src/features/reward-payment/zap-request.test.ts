// The zap request and the callback URL that carries it, as the Lightning
// service receives them.
import { describe, expect, it } from "vitest";
import { finalizeEvent, generateSecretKey } from "nostr-tools";
import { invoiceRequestUrl } from "./lnurl-pay";
import { ZapFailure } from "./zap-failure";
import { buildZapRequest, millisatoshis, zapRequestText } from "./zap-request";

const HUNTER = "b".repeat(64);
const APPLICATION = "c".repeat(64);
const RELAYS = ["wss://one.example", "wss://two.example/path?x=1"];
const poster = generateSecretKey();
// Every character a URI component may carry unescaped, and percent escapes.
const COMPONENT = /^[A-Za-z0-9\-_.!~*'()%]*$/;

describe("zap request and invoice URL", () => {
  it.each([
    {
      name: "21 sats, a callback without a query",
      sats: 21,
      callback: "https://ln.test/cb",
      msat: "21000",
      joined: "https://ln.test/cb?amount=21000&nostr=",
    },
    {
      name: "a callback with a query",
      sats: 21,
      callback: "https://ln.test/cb?ref=x",
      msat: "21000",
      joined: "https://ln.test/cb?ref=x&amount=21000&nostr=",
    },
    {
      name: "a reward past 2^53 millisatoshis",
      sats: 999_999_999_999_999,
      callback: "https://ln.test/cb",
      msat: "999999999999999000",
      joined: "https://ln.test/cb?amount=999999999999999000&nostr=",
    },
  ])("$name", ({ sats, callback, msat, joined }) => {
    const unsigned = buildZapRequest(
      {
        recipientPubkey: HUNTER,
        eventId: APPLICATION,
        amount: sats,
        relays: RELAYS,
        content: 'a "b" & c=d?e#f+g%h/i\n',
      },
      1_700_000_000_500,
    );
    expect(unsigned).toMatchObject({ kind: 9734, created_at: 1_700_000_001 });
    expect(unsigned.tags).toEqual([
      ["p", HUNTER],
      ["amount", msat],
      ["relays", ...RELAYS],
      ["e", APPLICATION],
    ]);
    expect(millisatoshis(sats)).toBe(msat);

    const signed = finalizeEvent(unsigned, poster);
    const url = invoiceRequestUrl(callback, msat, zapRequestText(signed));
    expect(url.startsWith(joined)).toBe(true);
    const nostr = url.slice(joined.length);
    expect(nostr).toMatch(COMPONENT);
    expect(decodeURIComponent(nostr)).toBe(JSON.stringify(signed));
    expect(new URL(url).searchParams.get("amount")).toBe(msat);
  });

  it("rounds created_at to the nearest second and leaves out e without an event", () => {
    const input = { recipientPubkey: HUNTER, amount: 1, relays: RELAYS, content: "" };
    expect(buildZapRequest(input, 1_700_000_000_499).created_at).toBe(1_700_000_000);
    expect(buildZapRequest(input, 1_700_000_000_500).created_at).toBe(1_700_000_001);
    expect(buildZapRequest(input).tags.map((tag) => tag[0])).toEqual(["p", "amount", "relays"]);
  });

  it.each([
    ["no amount", { amount: 0 }],
    ["a fractional amount", { amount: 1.5 }],
    ["a negative amount", { amount: -21 }],
    ["not a number", { amount: Number.NaN }],
    ["no recipient", { recipientPubkey: "" }],
    ["no relays", { relays: [] }],
  ])("fails with %s", (_name, change) => {
    const input = { recipientPubkey: HUNTER, eventId: APPLICATION, amount: 21, relays: RELAYS, content: "", ...change };
    expect(() => buildZapRequest(input)).toThrow(ZapFailure);
  });
});
