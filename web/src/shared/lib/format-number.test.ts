import { describe, expect, it } from "vitest";
import { formatNumber, numberFormatFor } from "./format-number";

describe("numberFormatFor", () => {
  it.each([
    ["en-US", "50,000", "1,234,567"],
    ["de-DE", "50.000", "1.234.567"],
    ["fr-FR", "50\u202f000", "1\u202f234\u202f567"],
    // What WebKit resolves under LANG=C: POSIX variants group nothing.
    ["en-US-POSIX", "50,000", "1,234,567"],
    ["en-US-u-va-posix", "50,000", "1,234,567"],
    ["C", "50,000", "1,234,567"],
    ["C.UTF-8", "50,000", "1,234,567"],
    ["POSIX", "50,000", "1,234,567"],
    ["und", "50,000", "1,234,567"],
  ])("%s groups 50000 as %s", (locale, fifty, million) => {
    const format = numberFormatFor(locale);
    expect(format.format(50000)).toBe(fifty);
    expect(format.format(1234567)).toBe(million);
  });

  it("shows whole numbers without fractions", () => {
    expect(numberFormatFor("en-US").format(21.6)).toBe("22");
  });

  it("the shared formatter groups under the test run's locale", () => {
    expect(formatNumber(50000)).toMatch(/^50\D000$/);
  });
});
