// Relative age wording shared by every bounty screen ("5 minutes ago", "in a day").
import dayjs from "dayjs";
import relativeTime from "dayjs/plugin/relativeTime";
import type { NostrEvent } from "nostr-tools";

// Unit, bound and wording of each step; a rounded count of 1 or less falls back
// to the step above, which is how dayjs walks this table.
dayjs.extend(relativeTime, {
  thresholds: [
    { l: "s", r: 44, d: "second" },
    { l: "m", r: 89 },
    { l: "mm", r: 44, d: "minute" },
    { l: "h", r: 89 },
    { l: "hh", r: 21, d: "hour" },
    { l: "d", r: 35 },
    { l: "dd", r: 25, d: "day" },
    { l: "M", r: 45 },
    { l: "MM", r: 10, d: "month" },
    { l: "y", r: 17 },
    { l: "yy", d: "year" },
  ],
  rounding: Math.round,
});

// Dates reach 8.64e12 seconds either side of the epoch. dayjs counts months
// by stepping from now towards the time, which breaks near that edge and would
// word a time there, or past it, as "a month"; a year short of it is safe.
const LAST_MEASURABLE_SECONDS = 8.64e12 - 366 * 86400;

/** Relative age of a time in seconds since the epoch; undefined for a missing or zero time. */
export function formatAge(seconds: number | undefined | null): string | undefined {
  if (seconds === undefined || seconds === null || !Number.isFinite(seconds) || seconds === 0) {
    return undefined;
  }
  if (Math.abs(seconds) > LAST_MEASURABLE_SECONDS) return undefined;
  return dayjs.unix(seconds).locale("en").fromNow();
}

/** Seconds since the epoch, or undefined for a missing or zero time. */
export function eventTime(event: NostrEvent): number | undefined {
  return Number.isFinite(event.created_at) && event.created_at !== 0 ? event.created_at : undefined;
}

/** The age of an event as the screens show it: "unknown" without a usable time. */
export function eventAge(event: NostrEvent): string {
  return formatAge(eventTime(event)) ?? "unknown";
}
