// Built-in constants of the client application.

export const TOPICS = [
  "bitcoin",
  "nostr",
  "lightning",
  "programming",
  "hiring",
  "ai",
  "tech",
  "science",
  "politics",
  "sports",
  "entertainment",
  "business",
  "finance",
  "health",
  "weather",
  "philosophy",
  "religion",
  "art",
  "music",
  "culture",
  "history",
  "education",
  "travel",
  "food",
] as const;

export const DEFAULT_SUBSCRIBE_RELAYS: readonly string[] = ["wss://relay.damus.io", "wss://nos.lol"];
export const DEFAULT_PUBLISH_RELAYS: readonly string[] = ["wss://relay.damus.io", "wss://nos.lol"];

// Short handles accepted in "/u/" addresses in place of an npub.
export const NPUB_ALIASES: Readonly<Record<string, string>> = {
  jack: "npub1sg6plzptd64u62a878hep2kev88swjh3tw00gjsfl8f237lmu63q0uf63m",
  fiatjaf: "npub180cvv07tjdrrgpa0j7j7tmnyl2yr6yr7l8j4s3evf6u64th6gkwsyjh6w6",
  odell: "npub1xtscya34g58tk0z605fvr788k263gsu6cy9x0mhnm87echrgufzsevkk5s",
};

// The hosts of this machine a plain "ws://" relay may have: those the page's
// policy (index.html, connect-src) names, as a policy cannot name an IPv6
// address or a range of addresses.
export const LOOPBACK_RELAY_HOSTS: readonly string[] = ["localhost", "127.0.0.1"];

// A relay address the pool can use: "wss://" anywhere, plain "ws://" only on this machine.
export function isRelayUrl(url: unknown): url is string {
  if (typeof url !== "string" || url !== url.trim() || url === "") return false;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (parsed.hostname === "" || parsed.username !== "" || parsed.password !== "") return false;
  if (parsed.protocol === "wss:") return true;
  return parsed.protocol === "ws:" && LOOPBACK_RELAY_HOSTS.includes(parsed.hostname);
}
