// The checks an LNURL server makes of a zap request (NIP-57, appendix D)
// before it issues an invoice for it.
import { verifyEvent } from "nostr-tools";

export const ZAP_REQUEST_KIND = 9734;

const HEX_KEY = /^[0-9a-f]{64}$/;
const COORDINATE = /^\d+:[0-9a-f]{64}:/;

const tagsNamed = (event, name) => event.tags.filter((tag) => tag[0] === name);

function isSigned(event) {
  try {
    return verifyEvent(event);
  } catch {
    return false; // not shaped like an event at all
  }
}

/**
 * Reads the `nostr` parameter text and checks it against the `amount`
 * parameter (millisatoshis, text). Answers { zapRequest } or { reason }.
 */
export function checkZapRequest(text, amountParameter) {
  let event;
  try {
    event = JSON.parse(text);
  } catch {
    return { reason: "nostr parameter is not JSON" };
  }
  if (typeof event !== "object" || event === null || !isSigned(event))
    return { reason: "zap request has no valid signature" };
  if (event.kind !== ZAP_REQUEST_KIND) return { reason: `zap request must be of kind ${ZAP_REQUEST_KIND}` };
  if (event.tags.length === 0) return { reason: "zap request has no tags" };
  const recipients = tagsNamed(event, "p");
  if (recipients.length !== 1 || !HEX_KEY.test(recipients[0][1] ?? ""))
    return { reason: "zap request must have exactly one p tag" };
  if (tagsNamed(event, "e").length > 1) return { reason: "zap request has more than one e tag" };
  if (tagsNamed(event, "P").length > 1) return { reason: "zap request has more than one P tag" };
  if (tagsNamed(event, "a").some((tag) => !COORDINATE.test(tag[1] ?? "")))
    return { reason: "zap request a tag is not an event coordinate" };
  const amounts = tagsNamed(event, "amount");
  if (amounts.some((tag) => tag[1] !== amountParameter))
    return { reason: "zap request amount differs from the amount parameter" };
  return { zapRequest: event };
}

/** The relay URLs of the request's "relays" tag. */
export const relaysOf = (zapRequest) => tagsNamed(zapRequest, "relays").flatMap((tag) => tag.slice(1));

/** The receipt's tags taken from the request: p, then P (the sender), e and a when present. */
export const receiptTagsOf = (zapRequest) => [
  ...tagsNamed(zapRequest, "p"),
  ["P", zapRequest.pubkey],
  ...tagsNamed(zapRequest, "e"),
  ...tagsNamed(zapRequest, "a"),
];
