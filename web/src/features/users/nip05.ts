// Checking a NIP-05 identifier: the named domain must list the user's key.

export type Nip05Parts = { local: string; domain: string };

// A plain host name: labels of letters, digits and inner hyphens. No port,
// user part, path or IP-literal brackets can slip into the request address.
const HOST_NAME = /^(?=.{1,253}$)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)(\.[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?)*$/i;

export function splitNip05(identifier: unknown): Nip05Parts | undefined {
  if (typeof identifier !== "string") return undefined;
  const at = identifier.indexOf("@");
  if (at === -1) return undefined;
  const local = identifier.slice(0, at);
  const domain = identifier.slice(at + 1);
  if (local === "" || !HOST_NAME.test(domain)) return undefined;
  return { local, domain };
}

function nip05Url({ local, domain }: Nip05Parts): string {
  return `https://${domain}/.well-known/nostr.json?name=${encodeURIComponent(local)}`;
}

/** True when the domain maps the local part to the pubkey; every failure is false. */
export async function verifyNip05(
  identifier: unknown,
  pubkey: string,
  fetchFn: typeof fetch = fetch,
): Promise<boolean> {
  const parts = splitNip05(identifier);
  if (!parts) return false;
  try {
    // Redirects are not followed (NIP-05): the answer must come from the domain itself.
    const response = await fetchFn(nip05Url(parts), { redirect: "error" });
    if (!response.ok) return false;
    const body: unknown = await response.json();
    if (!body || typeof body !== "object") return false;
    const names = (body as { names?: unknown }).names;
    if (!names || typeof names !== "object" || !Object.hasOwn(names, parts.local)) return false;
    return (names as Record<string, unknown>)[parts.local] === pubkey;
  } catch {
    return false;
  }
}

/** How a verified identifier is shown: "_@domain" (the domain's own key) as "@domain". */
export function displayNip05({ local, domain }: Nip05Parts): string {
  return local === "_" ? `@${domain}` : `${local}@${domain}`;
}
