import { describe, expect, it } from "vitest";
import { fakeEvent } from "@/testing/fake-pool";
import { latestVersions, unlisted } from "./order";

const version = (d: string, created_at: number, pubkey = "a".repeat(64)) =>
  fakeEvent({ kind: 30050, pubkey, created_at, tags: [["d", d]] });

describe("latestVersions", () => {
  it("keeps the newest version of each addressable event in place", () => {
    const [oldX, newX, y, note] = [version("x", 100), version("x", 200), version("y", 100), fakeEvent({ kind: 1 })];
    expect(latestVersions([oldX, y, note, newX])).toEqual([y, note, newX]);
  });

  it("keeps versions of other authors and other kinds apart", () => {
    const mine = version("x", 100);
    const theirs = version("x", 100, "b".repeat(64));
    const application = fakeEvent({ kind: 30051, pubkey: mine.pubkey, created_at: 50, tags: [["d", "x"]] });
    expect(latestVersions([mine, theirs, application])).toEqual([mine, theirs, application]);
  });

  it("breaks a tie of times by the lowest id", () => {
    const [first, second] = [version("x", 100), version("x", 100)];
    const [low, high] = first.id < second.id ? [first, second] : [second, first];
    expect(latestVersions([high, low])).toEqual([low]);
  });

  it("treats a missing d tag as the empty identifier", () => {
    const [a, b] = [
      fakeEvent({ kind: 30050, created_at: 1 }),
      fakeEvent({ kind: 30050, created_at: 2, tags: [["d", ""]] }),
    ];
    expect(latestVersions([a, b])).toEqual([b]);
  });
});

describe("unlisted", () => {
  it("drops listed ids and older versions of listed events", () => {
    const listed = [version("x", 300), fakeEvent({ kind: 1 })];
    const stale = version("x", 100);
    const fresh = version("y", 100);
    expect(unlisted([listed[1], stale, fresh], listed)).toEqual([fresh]);
  });
});
