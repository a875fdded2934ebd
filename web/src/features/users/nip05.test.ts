import { describe, expect, it, vi } from "vitest";
import { displayNip05, splitNip05, verifyNip05 } from "./nip05";

const pubkey = "ab".repeat(32);

describe("splitNip05", () => {
  it.each([
    ["bob@example.com", { local: "bob", domain: "example.com" }],
    ["_@sub.example-site.org", { local: "_", domain: "sub.example-site.org" }],
  ])("%s is usable", (identifier, parts) => {
    expect(splitNip05(identifier)).toEqual(parts);
  });

  it.each([
    "bob",
    "@example.com",
    "bob@",
    "bob@evil.com/path",
    "bob@evil.com:8443",
    "bob@user@evil.com",
    "bob@evil.com?x=1",
    "bob@[::1]",
    "bob@-evil.com",
    "bob@evil..com",
    42,
  ])("%s is no identifier", (identifier) => {
    expect(splitNip05(identifier)).toBeUndefined();
  });
});

describe("verifyNip05", () => {
  function answering(body: unknown, ok = true) {
    return vi.fn(
      async () => new Response(typeof body === "string" ? body : JSON.stringify(body), { status: ok ? 200 : 404 }),
    );
  }

  it("asks the domain with the local part encoded", async () => {
    const fetchFn = answering({ names: { "b&b=1": pubkey } });
    expect(await verifyNip05("b&b=1@example.com", pubkey, fetchFn)).toBe(true);
    expect(fetchFn).toHaveBeenCalledWith("https://example.com/.well-known/nostr.json?name=b%26b%3D1", {
      redirect: "error",
    });
  });

  it.each([
    ["another key", "bob@example.com", { names: { bob: "cd".repeat(32) } }, true],
    ["no entry", "bob@example.com", { names: { alice: pubkey } }, true],
    ["no names", "bob@example.com", { pubkey }, true],
    ["an inherited name", "constructor@example.com", { names: {} }, true],
    ["not JSON", "bob@example.com", "<html>", true],
    ["an error status", "bob@example.com", { names: { bob: pubkey } }, false],
  ])("is unverified for %s", async (_label, identifier, body, ok) => {
    expect(await verifyNip05(identifier, pubkey, answering(body, ok))).toBe(false);
  });

  it("is unverified when the request fails and asks nothing for a bad identifier", async () => {
    const failing = vi.fn(async () => {
      throw new TypeError("network");
    });
    expect(await verifyNip05("bob@example.com", pubkey, failing)).toBe(false);
    expect(await verifyNip05("bob@evil.com/x", pubkey, failing)).toBe(false);
    expect(failing).toHaveBeenCalledTimes(1);
  });
});

describe("displayNip05", () => {
  it.each([
    [{ local: "_", domain: "example.com" }, "@example.com"],
    [{ local: "bob", domain: "example.com" }, "bob@example.com"],
    [{ local: "_bob", domain: "example.com" }, "_bob@example.com"],
  ])("%j -> %s", (parts, shown) => {
    expect(displayNip05(parts)).toBe(shown);
  });
});
