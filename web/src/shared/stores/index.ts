export { useRelaySettings, useSubRelays, usePubRelays } from "./relay-settings";
export { useSession } from "./session";
export { browserStorage, recordStorage, RECORD_VERSION } from "./persisted-record";
export { TOPICS, NPUB_ALIASES, isRelayUrl } from "./constants";
