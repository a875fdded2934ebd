import * as nip19 from "nostr-tools/nip19";
import { useAuthor } from "@/shared/profiles";
import { AvatarImage } from "./avatar-image";

/**
 * Link to the author's page. A plain document navigation on purpose: the user
 * page is loaded anew with an empty cache.
 */
export function AuthorChip({ pubkey }: { pubkey: string }) {
  const { picture, name } = useAuthor(pubkey);
  return (
    <a
      href={"/u/" + nip19.npubEncode(pubkey)}
      data-testid="author-chip"
      className="inline-flex min-w-0 items-center gap-2"
    >
      <AvatarImage pubkey={pubkey} src={picture} className="size-8 shrink-0 rounded-full object-cover" />
      <span className="truncate text-sm text-muted-foreground">{name}</span>
    </a>
  );
}
