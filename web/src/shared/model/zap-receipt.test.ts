import { describe, expect, it } from "vitest";
import { finalizeEvent, getPublicKey, type NostrEvent } from "nostr-tools";
import { isPaymentReceipt, paidApplications } from "./zap-receipt";

const posterKey = new Uint8Array(32).fill(1);
const strangerKey = new Uint8Array(32).fill(2);
const serviceKey = new Uint8Array(32).fill(3);
const poster = getPublicKey(posterKey);
const appId = "ab".repeat(32);
const otherAppId = "cd".repeat(32);

function zapRequest(key: Uint8Array, eventId: string): NostrEvent {
  return finalizeEvent(
    {
      kind: 9734,
      created_at: 1_700_000_000,
      content: "",
      tags: [
        ["p", "ef".repeat(32)],
        ["e", eventId],
        ["amount", "21000"],
      ],
    },
    key,
  );
}

function receipt(eTag: string, description: string): NostrEvent {
  return finalizeEvent(
    {
      kind: 9735,
      created_at: 1_700_000_001,
      content: "",
      tags: [
        ["e", eTag],
        ["bolt11", "lnbc"],
        ["description", description],
      ],
    },
    serviceKey,
  );
}

const forged = { ...zapRequest(posterKey, appId), sig: zapRequest(strangerKey, appId).sig };
// Anyone can name the poster's key in an unsigned request; its tags may be anything.
const brokenTags = (tags: unknown) => JSON.stringify({ ...zapRequest(posterKey, appId), tags });

describe("isPaymentReceipt", () => {
  it.each([
    ["the poster's request for this application", receipt(appId, JSON.stringify(zapRequest(posterKey, appId))), true],
    ["a request signed by someone else", receipt(appId, JSON.stringify(zapRequest(strangerKey, appId))), false],
    ["a request for another application", receipt(appId, JSON.stringify(zapRequest(posterKey, otherAppId))), false],
    ["a receipt filed under another id", receipt(otherAppId, JSON.stringify(zapRequest(posterKey, appId))), false],
    ["a request with a borrowed signature", receipt(appId, JSON.stringify(forged)), false],
    ["a description that is not JSON", receipt(appId, "{not json"), false],
    ["a description that is a list", receipt(appId, "[1,2]"), false],
    ["a request whose tags hold a null", receipt(appId, brokenTags([null, ["e", appId]])), false],
  ])("%s -> %s", (_label, event, paid) => {
    expect(isPaymentReceipt(event, appId, poster)).toBe(paid);
  });
});

describe("isPaymentReceipt of a zap we made", () => {
  const ourRequest = zapRequest(posterKey, appId);
  const otherRequest = finalizeEvent({ ...ourRequest, created_at: ourRequest.created_at + 1 }, posterKey);
  const byService = (request: NostrEvent, invoice = "lnbc210n1ours", key = serviceKey) =>
    finalizeEvent(
      {
        kind: 9735,
        created_at: 1_700_000_001,
        content: "",
        tags: [
          ["e", appId],
          ["bolt11", invoice],
          ["description", JSON.stringify(request)],
        ],
      },
      key,
    );
  const ours = { issuer: getPublicKey(serviceKey), invoice: "LNBC210N1OURS", zapRequestId: ourRequest.id };

  it.each([
    ["by the service, for our invoice and request", byService(ourRequest), true],
    ["signed by another key", byService(ourRequest, "lnbc210n1ours", strangerKey), false],
    ["for another invoice", byService(ourRequest, "lnbc210n1other"), false],
    ["embedding another request of the poster", byService(otherRequest), false],
  ])("%s -> %s", (_label, event, paid) => {
    expect(isPaymentReceipt(event, appId, poster, ours)).toBe(paid);
    // Without a zap of ours to match, any valid receipt of the poster's request counts.
    expect(isPaymentReceipt(event, appId, poster)).toBe(true);
  });
});

describe("paidApplications", () => {
  const application = (id: string, pubkey: string) => ({
    id,
    pubkey,
    created_at: 1,
    kind: 30051,
    tags: [],
    content: "",
    sig: "",
  });
  const hunterA = "a1".repeat(32);
  const hunterB = "b2".repeat(32);
  const receipts: Record<string, NostrEvent[]> = {
    [appId]: [receipt(appId, JSON.stringify(zapRequest(strangerKey, appId)))],
    [otherAppId]: [
      receipt(otherAppId, JSON.stringify(zapRequest(strangerKey, otherAppId))),
      receipt(otherAppId, JSON.stringify(zapRequest(posterKey, otherAppId))),
    ],
  };

  it("names each application with a receipt of the poster's, with its author", () => {
    const list = [application(appId, hunterA), application(otherAppId, hunterB), application("ee".repeat(32), hunterA)];
    expect(paidApplications(list, (id) => receipts[id], poster)).toEqual([
      { applicationId: otherAppId, hunter: hunterB },
    ]);
    expect(
      paidApplications(list, (id) => receipts[id], getPublicKey(strangerKey)).map((paid) => paid.applicationId),
    ).toEqual([appId, otherAppId]);
    expect(paidApplications(list, () => undefined, poster)).toEqual([]);
  });
});
