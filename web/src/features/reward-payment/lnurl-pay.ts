// LNURL-pay (LUD-06) as zaps use it: where a hunter's Lightning address
// (LUD-16) or LNURL (LUD-01) leads, and how the service's two answers read.
import { bech32 } from "@scure/base";
import { isHexKey } from "@/shared/events";
import type { ProfileContent } from "@/shared/profiles";

const WELL_KNOWN_LNURLP = "/.well-known/lnurlp/";
const LNURL_PREFIX = "lnurl";
// LNURLs are longer than bech32's usual 90-character limit.
const LNURL_MAX_LENGTH = 2000;
const ERROR_STATUS = "ERROR";

/** Where the pay-request description lives, and how the user is shown the address. */
export interface PayRequestTarget {
  url: string;
  label: string;
}

/** The callback that issues invoices, and the key that signs the service's zap receipts. */
export interface ZapEndpoint {
  callback: string;
  nostrPubkey: string;
}

// LUD-01: clearnet services only over HTTPS; plain HTTP only to an onion service.
function isServiceUrl(url: URL): boolean {
  return url.protocol === "https:" || (url.protocol === "http:" && url.hostname.endsWith(".onion"));
}

function parseServiceUrl(text: string): URL | undefined {
  try {
    const url = new URL(text);
    return isServiceUrl(url) ? url : undefined;
  } catch {
    return undefined;
  }
}

// "name@domain": the name is what comes before the first "@", the domain what
// follows it up to any further "@" (LUD-16).
function lightningAddressTarget(lud16: string): PayRequestTarget | undefined {
  const at = lud16.indexOf("@");
  if (at <= 0) return undefined;
  const name = lud16.slice(0, at);
  const domain = lud16.slice(at + 1).split("@")[0];
  // A "domain" carrying a path or a query would lead elsewhere on the server.
  if (domain === "" || /[/?#\\\s]/.test(domain)) return undefined;
  const url = parseServiceUrl(`https://${domain}${WELL_KNOWN_LNURLP}${encodeURIComponent(name)}`);
  return url && { url: url.href, label: lud16 };
}

// LUD-01: the URL's UTF-8 bytes in bech32 with the prefix "lnurl".
function lnurlTarget(lud06: string): PayRequestTarget | undefined {
  let text: string;
  try {
    const { prefix, words } = bech32.decode(lud06 as `${string}1${string}`, LNURL_MAX_LENGTH);
    if (prefix !== LNURL_PREFIX) return undefined;
    text = new TextDecoder("utf-8", { fatal: true }).decode(bech32.fromWords(words));
  } catch {
    return undefined;
  }
  const url = parseServiceUrl(text);
  return url && { url: url.href, label: `LNURL at ${url.host}` };
}

/** The hunter's pay-request target: `lud16` first, else the LNURL of `lud06`. */
export function payRequestTarget(profile: ProfileContent): PayRequestTarget | undefined {
  return (
    (profile.lud16 === undefined ? undefined : lightningAddressTarget(profile.lud16)) ??
    (profile.lud06 === undefined ? undefined : lnurlTarget(profile.lud06))
  );
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The reason of an answer {"status":"ERROR","reason":…}, or undefined for any other answer. */
export function errorReason(answer: unknown): string | undefined {
  if (!isRecord(answer) || answer.status !== ERROR_STATUS) return undefined;
  return typeof answer.reason === "string" && answer.reason !== ""
    ? answer.reason
    : "The Lightning service reported an error.";
}

/** Callback and receipt key of a pay-request description that allows Nostr zaps; undefined otherwise. */
export function readZapEndpoint(answer: unknown): ZapEndpoint | undefined {
  if (!isRecord(answer) || answer.allowsNostr !== true) return undefined;
  const { callback, nostrPubkey } = answer;
  if (!isHexKey(nostrPubkey) || typeof callback !== "string" || !parseServiceUrl(callback)) return undefined;
  return { callback, nostrPubkey };
}

/** The amounts a pay-request description accepts, in millisatoshis. */
export interface PayLimits {
  minSendable: number;
  maxSendable: number;
}

const isAmount = (value: unknown): value is number =>
  typeof value === "number" && Number.isSafeInteger(value) && value > 0;

/** minSendable and maxSendable of a pay-request description (LUD-06); undefined when absent or contradictory. */
export function readPayLimits(answer: unknown): PayLimits | undefined {
  if (!isRecord(answer)) return undefined;
  const { minSendable, maxSendable } = answer;
  if (!isAmount(minSendable) || !isAmount(maxSendable) || minSendable > maxSendable) return undefined;
  return { minSendable, maxSendable };
}

/** The invoice ("pr") of the callback's answer. */
export function readInvoice(answer: unknown): string | undefined {
  return isRecord(answer) && typeof answer.pr === "string" && answer.pr !== "" ? answer.pr : undefined;
}

/**
 * The callback URL asking for an invoice: `amount` (millisatoshis) first, then
 * `nostr`, the zap request text as a URI component; after "&" when the
 * callback already has a query, after "?" otherwise.
 */
export function invoiceRequestUrl(callback: string, amountMsat: string, zapRequestText: string): string {
  const separator = callback.includes("?") ? "&" : "?";
  return `${callback}${separator}amount=${amountMsat}&nostr=${encodeURIComponent(zapRequestText)}`;
}
