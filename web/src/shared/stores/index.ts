export { useRelaySettings, type RelaySettings } from "./relay-settings";
export { useSession, type Session } from "./session";
export { TOPICS, NPUB_ALIASES, AVATAR_URL_BASE, isRelayUrl, type Topic } from "./constants";
