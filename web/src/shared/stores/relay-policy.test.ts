import { describe, expect, it } from "vitest";
import startPage from "../../../index.html?raw";
import { isRelayUrl, LOOPBACK_RELAY_HOSTS } from "./constants";

// The relays the page accepts are the ones its policy lets it reach.
function connectSources(): string[] {
  const page = new DOMParser().parseFromString(startPage, "text/html");
  const policy = page.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content") ?? "";
  const directive = policy
    .split(";")
    .map((part) => part.trim().split(/\s+/))
    .find(([name]) => name === "connect-src");
  return directive?.slice(1) ?? [];
}

describe("the page's policy and the relay addresses", () => {
  it("names every host a plain ws:// relay may have, and no other plain ws:// source", () => {
    const plain = connectSources().filter((source) => source.startsWith("ws:"));
    expect(plain).toEqual(LOOPBACK_RELAY_HOSTS.map((host) => `ws://${host}:*`));
    for (const host of LOOPBACK_RELAY_HOSTS) expect(isRelayUrl(`ws://${host}:7447`)).toBe(true);
  });

  it("lets the page reach any wss:// relay", () => {
    expect(connectSources()).toContain("wss:");
    expect(isRelayUrl("wss://relay.example")).toBe(true);
  });
});
