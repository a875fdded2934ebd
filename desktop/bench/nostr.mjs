// nostr-tools from the web client's packages.
import { importWeb } from "../tests/e2e/harness.mjs";
const nostr = await importWeb("nostr-tools");
export const { getEventHash, nip19, verifyEvent } = nostr;
