import { afterEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_PUBLISH_RELAYS, DEFAULT_SUBSCRIBE_RELAYS, isRelayUrl, NPUB_ALIASES, TOPICS } from "./constants";
import { createRelaySettingsStore, RELAY_STORAGE_KEY } from "./relay-settings";
import { createSessionStore, SESSION_STORAGE_KEY } from "./session";
import { nip19 } from "nostr-tools";

const DEFAULTS = [...DEFAULT_SUBSCRIBE_RELAYS];
const relayRecord = (sub: string[], pub: string[], version = 0) =>
  JSON.stringify({ state: { subscribeRelays: sub, publishRelays: pub }, version });
const KEY = "a".repeat(64);

afterEach(() => vi.restoreAllMocks());

describe("relay settings restore", () => {
  const cases: {
    name: string;
    stored: string | null;
    sub: string[];
    pub: string[];
    // what the record holds right after start (null: left as it was)
    after: string | null;
    logsError?: boolean;
  }[] = [
    { name: "first start", stored: null, sub: DEFAULTS, pub: DEFAULTS, after: relayRecord(DEFAULTS, DEFAULTS) },
    {
      name: "one-element lists",
      stored: relayRecord(["wss://one.example"], ["wss://two.example"]),
      sub: ["wss://one.example"],
      pub: ["wss://two.example"],
      after: relayRecord(["wss://one.example"], ["wss://two.example"]),
    },
    {
      name: "publishRelays missing",
      stored: JSON.stringify({ state: { subscribeRelays: ["wss://one.example"] }, version: 0 }),
      sub: ["wss://one.example"],
      pub: DEFAULTS,
      after: relayRecord(["wss://one.example"], DEFAULTS),
    },
    { name: "bad JSON", stored: "{not json", sub: DEFAULTS, pub: DEFAULTS, after: null, logsError: true },
    {
      name: "other version",
      stored: relayRecord(["wss://one.example"], ["wss://two.example"], 3),
      sub: DEFAULTS,
      pub: DEFAULTS,
      after: relayRecord(DEFAULTS, DEFAULTS),
      logsError: true,
    },
    {
      name: "list that is not an array",
      stored: JSON.stringify({ state: { subscribeRelays: "wss://one.example" }, version: 0 }),
      sub: DEFAULTS,
      pub: DEFAULTS,
      after: null,
      logsError: true,
    },
    {
      name: "list with a non-relay entry",
      stored: relayRecord(["wss://one.example", 42 as unknown as string], DEFAULTS),
      sub: DEFAULTS,
      pub: DEFAULTS,
      after: null,
      logsError: true,
    },
    {
      name: "plain ws to a remote host",
      stored: relayRecord(["ws://relay.example"], DEFAULTS),
      sub: DEFAULTS,
      pub: DEFAULTS,
      after: null,
      logsError: true,
    },
    {
      name: "empty list",
      stored: relayRecord([], DEFAULTS),
      sub: DEFAULTS,
      pub: DEFAULTS,
      after: null,
      logsError: true,
    },
    {
      name: "record without state",
      stored: JSON.stringify({ version: 0 }),
      sub: DEFAULTS,
      pub: DEFAULTS,
      after: relayRecord(DEFAULTS, DEFAULTS),
    },
  ];

  it.each(cases)("$name", ({ stored, sub, pub, after, logsError }) => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    if (stored !== null) localStorage.setItem(RELAY_STORAGE_KEY, stored);
    const state = createRelaySettingsStore(localStorage).getState();
    expect(state.subRelays).toEqual(sub);
    expect(state.pubRelays).toEqual(pub);
    expect(state.relaySheetOpen).toBe(false);
    expect(localStorage.getItem(RELAY_STORAGE_KEY)).toBe(after ?? stored);
    expect(error.mock.calls.length > 0).toBe(!!logsError);
  });

  it("a bad record is overwritten by the next change", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    localStorage.setItem(RELAY_STORAGE_KEY, "{not json");
    createRelaySettingsStore(localStorage).getState().setPublishRelays(["wss://pub.example"]);
    expect(localStorage.getItem(RELAY_STORAGE_KEY)).toBe(relayRecord(DEFAULTS, ["wss://pub.example"]));
  });
});

describe("relay settings write-through", () => {
  it("every change rewrites the record; the sheet flag is never stored", () => {
    const store = createRelaySettingsStore(localStorage);
    store.getState().setSubscribeRelays(["wss://sub.example"]);
    expect(localStorage.getItem(RELAY_STORAGE_KEY)).toBe(relayRecord(["wss://sub.example"], DEFAULTS));

    localStorage.setItem(RELAY_STORAGE_KEY, "stale");
    store.getState().setRelaySheetOpen(true);
    expect(store.getState().relaySheetOpen).toBe(true);
    expect(localStorage.getItem(RELAY_STORAGE_KEY)).toBe(relayRecord(["wss://sub.example"], DEFAULTS));

    const restarted = createRelaySettingsStore(localStorage).getState();
    expect(restarted.relaySheetOpen).toBe(false);
    expect(restarted.subRelays).toEqual(["wss://sub.example"]);
  });

  it("works in memory and warns on each change without local storage", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const store = createRelaySettingsStore(null);
    store.getState().setSubscribeRelays(["wss://sub.example"]);
    store.getState().setRelaySheetOpen(true);
    expect(store.getState().subRelays).toEqual(["wss://sub.example"]);
    expect(warn).toHaveBeenCalledTimes(2);
    expect(localStorage.getItem(RELAY_STORAGE_KEY)).toBeNull();
  });

  it("a storage that refuses writes does not break the store", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const full = {
      getItem: () => null,
      setItem: () => {
        throw new Error("quota exceeded");
      },
      removeItem: () => {},
    } as unknown as Storage;
    const store = createRelaySettingsStore(full);
    store.getState().setPublishRelays(["wss://pub.example"]);
    expect(store.getState().pubRelays).toEqual(["wss://pub.example"]);
    expect(warn).toHaveBeenCalled();
  });
});

describe("session", () => {
  const record = (state: object, version = 0) => JSON.stringify({ state, version });
  it.each([
    { name: "first start", stored: null, pubkey: undefined, after: record({}) },
    { name: "signed in", stored: record({ pubkey: KEY }), pubkey: KEY, after: record({ pubkey: KEY }) },
    { name: "other version", stored: record({ pubkey: KEY }, 1), pubkey: undefined, after: record({}) },
    { name: "upper-case key", stored: record({ pubkey: KEY.toUpperCase() }), pubkey: undefined, after: null },
    { name: "record without state", stored: JSON.stringify({ version: 0 }), pubkey: undefined, after: record({}) },
  ])("restores $name", ({ stored, pubkey, after }) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    if (stored !== null) localStorage.setItem(SESSION_STORAGE_KEY, stored);
    expect(createSessionStore(localStorage).getState().pubkey).toBe(pubkey);
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBe(after ?? stored);
  });

  it("sign-in survives a restart and sign-out leaves an empty state", () => {
    createSessionStore(localStorage).getState().setPubkey(KEY);
    const restarted = createSessionStore(localStorage);
    expect(restarted.getState().pubkey).toBe(KEY);
    restarted.getState().setPubkey(undefined);
    expect(localStorage.getItem(SESSION_STORAGE_KEY)).toBe(record({}));
  });
});

describe("constants", () => {
  it("has the 24 topics and two wss defaults, the same in both lists", () => {
    expect(TOPICS).toHaveLength(24);
    expect([TOPICS[0], TOPICS[23]]).toEqual(["bitcoin", "food"]);
    expect(DEFAULT_SUBSCRIBE_RELAYS).toHaveLength(2);
    expect(DEFAULT_PUBLISH_RELAYS).toEqual(DEFAULT_SUBSCRIBE_RELAYS);
    for (const url of DEFAULT_SUBSCRIBE_RELAYS) expect(url).toMatch(/^wss:\/\/[^/]+$/);
  });

  it("aliases are lower-case handles of valid npubs", () => {
    expect(Object.keys(NPUB_ALIASES)).toHaveLength(3);
    for (const [handle, npub] of Object.entries(NPUB_ALIASES)) {
      expect(handle).toBe(handle.toLowerCase());
      expect(nip19.decode(npub).type).toBe("npub");
    }
  });

  it.each([
    ["wss://relay.example", true],
    ["wss://relay.example:7447/path", true],
    ["ws://127.0.0.1:7000", true],
    ["ws://localhost:7000", true],
    // This machine too, but beyond what the page's policy can name.
    ["ws://127.8.9.10", false],
    ["ws://[::1]:7000", false],
    ["ws://relay.example", false],
    ["ws://localhost.evil.example", false],
    ["ws://127.0.0.1.evil.example", false],
    ["https://relay.example", false],
    ["relay.example", false],
    [" wss://relay.example", false],
    ["wss://user:pw@relay.example", false],
    ["", false],
  ])("isRelayUrl(%j) is %s", (url, expected) => {
    expect(isRelayUrl(url)).toBe(expected);
  });
});
