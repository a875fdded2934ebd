export { getTagValue, getTagValues, findIdentityTag } from "./tags";
export { addressTagValue, isAddress, createNaddr } from "./address";
export { sha256Hex, slugify, shortHash, makeIdentifier } from "./hash";
export { isHexKey } from "./hex-key";
export { computeEventId, MALFORMED_EVENT } from "./event-id";
export { acceptSignature, signEventAs, signNostrEvent, type UnsignedNostrEvent } from "./sign";
export { nowInSeconds, replacementCreatedAt } from "./created-at";
