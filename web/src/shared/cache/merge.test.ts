// Lists written relay by relay end as one write of the whole answer would
// leave them; a refresh merges into the list as it stands.
import { describe, expect, it } from "vitest";
import type { Filter, NostrEvent } from "nostr-tools";
import { fakeEvent } from "@/testing/fake-pool";
import { firstLoadList, freshEvents, olderPageList, refreshedList } from "./merge";
import { joinById, latestVersions, newestFirst, unlisted } from "./order";

const author = "a".repeat(64);
const bounty = (d: string, created_at: number, status = "open", topic = "rust") =>
  fakeEvent({
    kind: 30050,
    pubkey: author,
    created_at,
    tags: [
      ["d", d],
      ["s", status],
      ["t", topic],
    ],
  });
const note = (created_at: number) => fakeEvent({ kind: 1, created_at });
const ids = (events: readonly NostrEvent[]) => events.map((e) => e.id);

// One write of the whole answer, once every relay has finished: the lists
// as they were made before they filled relay by relay.
const wholeFirstLoad = (base: readonly NostrEvent[], found: readonly NostrEvent[]) =>
  latestVersions(joinById(base, newestFirst(found)));
const wholeOlderPage = (base: readonly NostrEvent[], found: readonly NostrEvent[], limit: number) =>
  joinById(base, newestFirst(latestVersions(unlisted(found, base))).slice(0, limit));

// Writes after each group of arrivals (a relay's answer, a frame's worth),
// each write from all that arrived so far.
function writtenInSteps(
  base: readonly NostrEvent[],
  steps: readonly (readonly NostrEvent[])[],
  merge: (
    current: readonly NostrEvent[],
    ours: ReadonlySet<string>,
    found: readonly NostrEvent[],
  ) => { list: NostrEvent[]; ours: ReadonlySet<string> },
) {
  let list = [...base];
  let ours: ReadonlySet<string> = new Set();
  const arrived: NostrEvent[] = [];
  for (const step of steps) {
    arrived.push(...step);
    ({ list, ours } = merge(list, ours, arrived));
  }
  return list;
}

const [b1, b1newer, b2, b3, b4] = [
  bounty("one", 100),
  bounty("one", 300),
  bounty("two", 200),
  bounty("three", 150),
  bounty("four", 50),
];
const [sameTimeA, sameTimeB] = [note(120), note(120)];
const held = note(10);

describe("a first load written as relays answer", () => {
  it.each([
    ["one relay", [], [[b1, b2, b3]]],
    [
      "two relays, one after the other",
      [],
      [
        [b1, b3],
        [b2, b4],
      ],
    ],
    [
      "a relay sending an event another sent already",
      [],
      [
        [b1, b2],
        [b2, b3],
      ],
    ],
    ["an old version first, the newer from a later relay", [], [[b1, b2], [b1newer]]],
    ["the newer version first, an old one from a later relay", [], [[b1newer, b2], [b1]]],
    ["events of the same second, in arrival order", [], [[sameTimeA], [b2, sameTimeB]]],
    ["a key holding another event before the load", [held], [[b2], [b1, b3]]],
    ["an event per write", [], [[b4], [b3], [b1], [b2], [b1newer]]],
  ] as const)("%s ends as one write of the whole answer", (_name, base, steps) => {
    const whole = wholeFirstLoad(base, steps.flat());
    expect(ids(writtenInSteps(base, steps, firstLoadList))).toEqual(ids(whole));
  });

  it("shows the first relay's events newest first before the others answer", () => {
    expect(ids(writtenInSteps([], [[b3, b2]], firstLoadList))).toEqual(ids([b2, b3]));
  });

  it("keeps in front an event someone else put under the key between two writes", () => {
    const own = note(500);
    const first = firstLoadList([], new Set(), [b1, b2]);
    const second = firstLoadList([own, ...first.list], first.ours, [b1, b2, b3]);
    expect(ids(second.list)).toEqual(ids([own, b2, b3, b1]));
    expect([...second.ours].sort()).toEqual(ids([b1, b2, b3]).sort());
  });
});

describe("an older page written as relays answer", () => {
  const listed = [bounty("new", 1_000), bounty("edge", 500)];
  const older = Array.from({ length: 6 }, (_, i) => bounty(`old-${i}`, 400 - i * 10));
  const edgeAgain = listed[1];
  const edgeOlderVersion = bounty("edge", 100);

  it.each([
    ["one relay", [older.slice(0, 5)], 5],
    ["the later relay holding newer ones: the page keeps the newest", [older.slice(3), older.slice(0, 3)], 5],
    [
      "the listed event of the oldest second again, and an older version of it",
      [[edgeAgain, edgeOlderVersion, ...older.slice(0, 2)]],
      5,
    ],
    ["a page of one", [[older[2]], [older[0], older[1]]], 1],
  ] as const)("%s ends as one write of the whole answer", (_name, steps, limit) => {
    const whole = wholeOlderPage(listed, steps.flat(), limit);
    const stepped = writtenInSteps(listed, steps, (current, ours, found) => olderPageList(current, ours, found, limit));
    expect(ids(stepped)).toEqual(ids(whole));
    expect(stepped.length).toBeLessThanOrEqual(listed.length + limit);
  });

  it("adds nothing when nothing older arrived", () => {
    expect(olderPageList(listed, new Set(), [edgeAgain], 5)).toEqual({ list: listed, ours: new Set() });
  });
});

describe("a list asked again", () => {
  const open: Filter = { kinds: [30050], "#s": ["open"], "#t": ["rust"], limit: 10 };
  const listed = [bounty("b", 300), bounty("c", 200), bounty("d", 100)];
  const [b, c, d] = listed;
  const completedC = bounty("c", 400, "complete");
  const editedC = bounty("c", 400);
  const brandNew = bounty("e", 500);
  const between = bounty("f", 250);
  const otherTopic = bounty("g", 600, "open", "python");

  it.each([
    ["nothing new", [[b, c]], [b, c, d]],
    ["a new event goes to its place by time", [[brandNew, between]], [brandNew, b, between, c, d]],
    ["a completed bounty leaves an open list", [[completedC]], [b, d]],
    ["an edited bounty takes the old one's place", [[editedC]], [b, editedC, d]],
    ["an event the filter does not want stays out", [[otherTopic]], [b, c, d]],
    ["a lagging relay's old version after the completed one changes nothing", [[completedC], [c]], [b, d]],
    ["the old version first, then the completed one", [[c], [completedC]], [b, d]],
  ] as const)("%s", (_name, steps, expected) => {
    let list: NostrEvent[] = [...listed];
    const arrived: NostrEvent[] = [];
    for (const step of steps) {
      arrived.push(...step);
      list = refreshedList(list, arrived, open);
    }
    expect(ids(list)).toEqual(ids(expected));
  });

  it("counts as new only what the list would add", () => {
    expect(ids(freshEvents(listed, [b, completedC, brandNew, otherTopic, bounty("b", 50)], open))).toEqual(
      ids([brandNew]),
    );
  });
});
