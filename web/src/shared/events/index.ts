export { getTagValue, getTagValues, findIdentityTag } from "./tags";
export { addressTagValue, isAddress, createNaddr } from "./address";
export { slugify, shortHash, makeIdentifier, sha256Hex } from "./hash";
export { isHexKey } from "./hex-key";
export { computeEventId, MALFORMED_EVENT, type IdInput } from "./event-id";
export { signNostrEvent, type UnsignedNostrEvent } from "./sign";
