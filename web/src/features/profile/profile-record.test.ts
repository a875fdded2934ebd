// Saving the form replaces the newest profile without losing what other
// programs wrote into it.
import { describe, expect, it } from "vitest";
import { fakeEvent } from "@/testing/fake-pool";
import { fieldsOf, type ProfileFields } from "./profile-fields";
import { mergedProfileContent, unsignedProfile } from "./profile-record";

const EMPTY: ProfileFields = { name: "", display_name: "", about: "", picture: "", website: "", lud16: "" };
const OTHERS = {
  nip05: "ann@example.com",
  banner: "https://img.example/b.png",
  lud06: "lnurl1xyz",
  custom: { nested: [1, 2] },
  bot: false,
};

describe("mergedProfileContent", () => {
  const previous = JSON.stringify({ name: "Ann", ...OTHERS, about: "Old\nlines", lud16: "ann@old.example" });
  const initial = fieldsOf(JSON.parse(previous));

  it.each([
    ["nothing changed", {}, { name: "Ann", ...OTHERS, about: "Old\nlines", lud16: "ann@old.example" }],
    ["a new address", { lud16: "ann@ln.test" }, { name: "Ann", ...OTHERS, about: "Old\nlines", lud16: "ann@ln.test" }],
    ["a field emptied", { name: "" }, { ...OTHERS, about: "Old\nlines", lud16: "ann@old.example" }],
    ["a field of spaces only", { lud16: "   " }, { name: "Ann", ...OTHERS, about: "Old\nlines" }],
    [
      "a new field",
      { website: " https://ann.example " },
      { name: "Ann", ...OTHERS, about: "Old\nlines", lud16: "ann@old.example", website: "https://ann.example" },
    ],
    [
      "about with its spaces",
      { about: "  Indented\n" },
      { name: "Ann", ...OTHERS, about: "  Indented\n", lud16: "ann@old.example" },
    ],
  ])("%s: every other field stays", (_name, changes, expected) => {
    const merged = JSON.parse(mergedProfileContent(previous, initial, { ...initial, ...changes }));
    expect(merged).toEqual(expected);
  });

  it("keeps the order of the fields already there", () => {
    const merged = mergedProfileContent(previous, initial, { ...initial, name: "Bea", website: "https://bea.example" });
    expect(Object.keys(JSON.parse(merged))).toEqual(["name", ...Object.keys(OTHERS), "about", "lud16", "website"]);
  });

  it("keeps an untouched field the form could not show (not text)", () => {
    const odd = JSON.stringify({ name: "Ann", picture: 7 });
    const shown = fieldsOf({ name: "Ann" });
    expect(shown.picture).toBe("");
    expect(JSON.parse(mergedProfileContent(odd, shown, { ...shown, about: "Hi" }))).toEqual({
      name: "Ann",
      picture: 7,
      about: "Hi",
    });
  });

  it.each([
    ["no profile", undefined],
    ["content that is no JSON", "{name:"],
    ["a JSON list", '["name"]'],
  ])("starts from nothing for %s", (_name, content) => {
    expect(JSON.parse(mergedProfileContent(content, EMPTY, { ...EMPTY, name: "Ann" }))).toEqual({ name: "Ann" });
  });
});

describe("unsignedProfile", () => {
  const pubkey = "a".repeat(64);
  const now = 1_700_000_000_000;

  it("replaces the newest profile: its tags, a later created_at", () => {
    const previous = fakeEvent({
      kind: 0,
      pubkey,
      created_at: now / 1000 + 5,
      content: '{"name":"Ann"}',
      tags: [
        ["i", "github:ann", "proof"],
        ["alt", "profile"],
      ],
    });
    const event = unsignedProfile(
      pubkey,
      previous,
      fieldsOf({ name: "Ann" }),
      { ...fieldsOf({ name: "Ann" }), lud16: "ann@ln.test" },
      now,
    );
    expect(event).toEqual({
      pubkey,
      kind: 0,
      created_at: previous.created_at + 1,
      tags: [
        ["i", "github:ann", "proof"],
        ["alt", "profile"],
      ],
      content: '{"name":"Ann","lud16":"ann@ln.test"}',
    });
    expect(event.tags[0]).not.toBe(previous.tags[0]);
  });

  it("makes a first profile from the fields alone", () => {
    expect(unsignedProfile(pubkey, undefined, EMPTY, { ...EMPTY, name: "Ann" }, now)).toEqual({
      pubkey,
      kind: 0,
      created_at: now / 1000,
      tags: [],
      content: '{"name":"Ann"}',
    });
  });
});
