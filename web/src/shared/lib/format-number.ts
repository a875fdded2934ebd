// Whole numbers with the digit grouping of the user's locale. A C or POSIX
// locale (what WebKit reports under LANG=C) groups nothing, so rewards would
// read "50000"; such a locale gives way to "en" grouping.

const SAMPLE = 50000;
const NEUTRAL_LOCALES = new Set(["c", "posix", "und", "root"]);

const wholeNumbers = (locale?: string) => new Intl.NumberFormat(locale, { maximumFractionDigits: 0 });

function isNeutral(locale: string): boolean {
  const lower = locale.toLowerCase();
  const base = lower.split(/[-_.@]/)[0];
  return NEUTRAL_LOCALES.has(lower) || NEUTRAL_LOCALES.has(base) || /-posix\b|-u-va-posix/.test(lower);
}

/** The formatter for `locale` (the user's own when absent), or "en" where
 * that locale would leave large numbers ungrouped. */
export function numberFormatFor(locale?: string): Intl.NumberFormat {
  let format: Intl.NumberFormat;
  try {
    format = wholeNumbers(locale);
  } catch {
    // A tag Intl cannot read at all ("C.UTF-8", say).
    return wholeNumbers("en");
  }
  const resolved = format.resolvedOptions().locale;
  if (isNeutral(resolved) || (locale !== undefined && isNeutral(locale))) return wholeNumbers("en");
  // Grouping that "en" shows but this locale drops is the C-locale symptom
  // under another name.
  if (format.format(SAMPLE) === String(SAMPLE) && wholeNumbers("en").format(SAMPLE) !== String(SAMPLE)) {
    return wholeNumbers("en");
  }
  return format;
}

// The first Intl formatter loads the locale data, which costs tens of
// milliseconds (up to 100 in WebKitGTK): the first screen does not wait for
// it, and the first reward shown should not either.
let made: Intl.NumberFormat | undefined;
const userFormat = () => (made ??= numberFormatFor());

/** Makes the formatter ahead of need (once the first screen is drawn). */
export function prepareNumberFormat(): void {
  userFormat();
}

/** A whole number as every screen shows it: grouped the user's way. */
export function formatNumber(value: number): string {
  return userFormat().format(value);
}
