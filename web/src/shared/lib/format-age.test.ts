import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { NostrEvent } from "nostr-tools";
import { eventTime, formatAge } from "./format-age";

const NOW = Date.UTC(2024, 5, 15, 12, 0, 0); // 15 June 2024, 12:00 UTC
const nowSeconds = NOW / 1000;
const S = 1;
const MIN = 60;
const H = 3600;
const D = 86400;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => {
  vi.useRealTimers();
});

// [offset in seconds back from now, wording]; each boundary is tested on both sides.
const cases: Array<[number, string]> = [
  [1 * S, "a few seconds"],
  [30 * S, "a few seconds"],
  [44 * S, "a few seconds"],
  [45 * S, "a minute"],
  [89 * S, "a minute"],
  [90 * S, "2 minutes"],
  [44 * MIN, "44 minutes"],
  [45 * MIN, "an hour"],
  [89 * MIN, "an hour"],
  [90 * MIN, "2 hours"],
  [100 * MIN, "2 hours"],
  [21 * H, "21 hours"],
  [22 * H, "a day"],
  [35 * H, "a day"],
  [36 * H, "2 days"],
  [25 * D, "25 days"],
  [26 * D, "a month"],
  [45 * D, "a month"],
  [46 * D, "2 months"],
  [300 * D, "10 months"],
  [320 * D, "a year"],
  [17 * 30.5 * D, "a year"],
  [18 * 31 * D, "2 years"],
  [10 * 366 * D, "10 years"],
];

describe("formatAge", () => {
  it.each(cases)("%i seconds back reads '%s ago', forward 'in %s'", (offset, wording) => {
    expect(formatAge(nowSeconds - offset)).toBe(`${wording} ago`);
    expect(formatAge(nowSeconds + offset)).toBe(`in ${wording}`);
  });

  // Hostile relays may send times the date type cannot hold or measure.
  it.each([0, undefined, null, Number.NaN, 1e20, 8.64e12, -8.64e12])("gives nothing for %s", (value) => {
    expect(formatAge(value)).toBeUndefined();
  });
});

describe("eventTime", () => {
  const event = (created_at: number): NostrEvent => ({
    id: "0".repeat(64),
    pubkey: "a".repeat(64),
    created_at,
    kind: 30050,
    tags: [],
    content: "",
    sig: "",
  });

  it.each([
    [1_700_000_000, 1_700_000_000],
    [-5, -5],
    [0, undefined],
    [Number.NaN, undefined],
  ])("reads created_at %s as the time %s", (createdAt, time) => {
    expect(eventTime(event(createdAt))).toBe(time);
  });
});
