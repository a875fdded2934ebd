import { profilePicture, useProfile } from "@/shared/profiles";
import { UserMenu } from "./user-menu";

// The signed-in user's picture; pressing it opens the account menu. The
// avatar service stands in only when the profile has no picture field.
export function UserAvatar({ pubkey }: { pubkey: string }) {
  const { content } = useProfile(pubkey);
  const name = content.name || undefined;
  return (
    <UserMenu>
      <button
        type="button"
        aria-label="Account menu"
        title={name}
        className="h-[34px] w-[34px] shrink-0 cursor-pointer overflow-hidden rounded-full border focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      >
        <img src={profilePicture(pubkey, content)} alt={name ?? ""} className="h-full w-full object-cover" />
      </button>
    </UserMenu>
  );
}
