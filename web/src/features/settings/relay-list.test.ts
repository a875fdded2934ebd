import { describe, expect, it } from "vitest";
import { addRelay, removeRelay } from "./relay-list";

const list = ["wss://relay.one.example", "wss://relay.two.example"];

describe("addRelay", () => {
  it.each([
    ["  wss://relay.three.example  ", [...list, "wss://relay.three.example"]],
    ["ws://127.0.0.1:7777", [...list, "ws://127.0.0.1:7777"]],
    ["ws://localhost:7777", [...list, "ws://localhost:7777"]],
  ])("accepts %j", (input, relays) => {
    expect(addRelay(list, input)).toEqual({ ok: true, relays });
  });

  it.each([
    ["", "Enter a relay address."],
    ["relay.three.example", "starts with wss://"],
    ["https://relay.three.example", "starts with wss://"],
    ["ws://relay.three.example", "starts with wss://"],
    ["wss://relay.two.example/", "already in the list"],
    ["wss://RELAY.one.example:443", "already in the list"],
  ])("refuses %j", (input, message) => {
    const change = addRelay(list, input);
    expect(change.ok).toBe(false);
    expect(change.ok ? "" : change.error).toContain(message);
  });
});

describe("removeRelay", () => {
  it("removes one entry and keeps the order of the rest", () => {
    expect(removeRelay([...list, "wss://c.example"], list[1])).toEqual({
      ok: true,
      relays: [list[0], "wss://c.example"],
    });
  });

  it.each([
    ["the only entry", [list[0]]],
    ["an entry stored twice and nothing else", [list[0], list[0]]],
  ])("refuses to empty the list: %s", (_name, relays) => {
    const change = removeRelay(relays, list[0]);
    expect(change.ok).toBe(false);
  });
});
