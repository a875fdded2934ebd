import { AvatarImage } from "@/shared/components";
import { profileDisplayName, profilePicture, useProfile } from "@/shared/profiles";
import { UserMenu } from "./user-menu";

// The signed-in user's picture; pressing it opens the account menu.
export function UserAvatar({ pubkey }: { pubkey: string }) {
  const { content } = useProfile(pubkey);
  const name = profileDisplayName(content);
  return (
    <UserMenu>
      <button
        type="button"
        aria-label="Account menu"
        title={name}
        className="h-[34px] w-[34px] shrink-0 cursor-pointer overflow-hidden rounded-full border focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      >
        <AvatarImage pubkey={pubkey} src={profilePicture(pubkey, content)} alt={name ?? ""} className="h-full w-full object-cover" />
      </button>
    </UserMenu>
  );
}
