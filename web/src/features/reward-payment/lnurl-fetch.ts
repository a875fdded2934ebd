// The two requests of a zap to the hunter's Lightning service: its
// pay-request description, then an invoice for our zap request.
import type { NostrEvent } from "nostr-tools";
import { getTagValue } from "@/shared/events";
import { profileContent } from "@/shared/profiles";
import {
  errorReason,
  invoiceRequestUrl,
  payRequestTarget,
  readInvoice,
  readZapEndpoint,
  type ZapEndpoint,
} from "./lnurl-pay";
import { ZapFailure } from "./zap-failure";
import { zapRequestText } from "./zap-request";

// A service that never answers must not keep the payment waiting for ever.
const REQUEST_LIMIT_MS = 20_000;

// The JSON answer of a GET; whatever the HTTP status, the body decides (LUD-01).
export async function getJson(url: string): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(url, { signal: AbortSignal.timeout(REQUEST_LIMIT_MS) });
  } catch (error) {
    console.error("Lightning service unreachable", url, error);
    throw new ZapFailure(undefined, { cause: error });
  }
  try {
    return await response.json();
  } catch (error) {
    console.error("Lightning service answer is not JSON", url, error);
    throw new ZapFailure(undefined, { cause: error });
  }
}

function failOnError(answer: unknown): void {
  const reason = errorReason(answer);
  if (reason !== undefined) throw new ZapFailure(reason);
}

/** Callback and receipt key from the recipient's profile; a ZapFailure when it has none or the service allows no zaps. */
export async function fetchZapCallback(recipientMetadata: NostrEvent): Promise<ZapEndpoint> {
  const target = payRequestTarget(profileContent(recipientMetadata));
  if (!target) {
    console.log("lud16 not found");
    throw new ZapFailure();
  }
  const answer = await getJson(target.url);
  failOnError(answer);
  const endpoint = readZapEndpoint(answer);
  if (!endpoint) {
    console.error("the Lightning service does not take Nostr zaps", target.url, answer);
    throw new ZapFailure();
  }
  return endpoint;
}

/** The invoice the callback issues for the signed zap request, for its `amount`. */
export async function fetchZapInvoice(callback: string, zapRequest: NostrEvent): Promise<string> {
  const amount = getTagValue("amount", zapRequest);
  if (amount === undefined) throw new ZapFailure(undefined, { cause: "the zap request has no amount" });
  const answer = await getJson(invoiceRequestUrl(callback, amount, zapRequestText(zapRequest)));
  failOnError(answer);
  const invoice = readInvoice(answer);
  if (!invoice) {
    console.error("the Lightning service answered without an invoice", answer);
    throw new ZapFailure();
  }
  return invoice;
}
