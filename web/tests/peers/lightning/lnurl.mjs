// LUD-01: an LNURL is the URL's UTF-8 bytes in bech32 with the prefix "lnurl".
import { bech32 } from "@scure/base";

/** The lower-case bech32 LNURL of `url` (LNURLs are longer than bech32's 90-character limit). */
export function encodeLnurl(url) {
  return bech32.encode("lnurl", bech32.toWords(new TextEncoder().encode(url)), false);
}
