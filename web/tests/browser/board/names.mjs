import { nip19 } from "nostr-tools";

/** How lists name a user without a profile name. */
export const shortNpubOf = (user) => `npub...${nip19.npubEncode(user.pubkey).slice(-4)}`;
