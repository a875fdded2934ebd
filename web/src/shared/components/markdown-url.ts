// Which link and image addresses a rendered description may keep.

const SAFE_SCHEME = /^(https?|ircs?|mailto|xmpp)$/i;

/** The scheme of a value, or undefined when its first colon comes after a "/", "?" or "#". */
function schemeOf(value: string): string | undefined {
  const colon = value.indexOf(":");
  if (colon === -1) return undefined;
  for (const mark of ["/", "?", "#"]) {
    const at = value.indexOf(mark);
    if (at !== -1 && at < colon) return undefined;
  }
  return value.slice(0, colon);
}

/** Keeps a value without a scheme or with one of the safe schemes; anything else becomes "". */
export function safeMarkdownUrl(value: string): string {
  const scheme = schemeOf(value);
  return scheme === undefined || SAFE_SCHEME.test(scheme) ? value : "";
}

// "//host" names another host; URL parsing reads a backslash as "/" and drops tabs
// and line breaks, so those spellings count too.
const HOST_RELATIVE = /^[\\/]{2}/;

/** True for an address that leaves the application (it names a scheme or a host). */
export function isOutsideUrl(value: string | undefined): boolean {
  if (value === undefined) return false;
  return schemeOf(value) !== undefined || HOST_RELATIVE.test(value.replace(/[\t\n\r]/g, ""));
}
