// A public key (or event id) as relays and NIP-01 write it: 64 lower-case hex digits.
const HEX_KEY = /^[0-9a-f]{64}$/;

export function isHexKey(value: unknown): value is string {
  return typeof value === "string" && HEX_KEY.test(value);
}
