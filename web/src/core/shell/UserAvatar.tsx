import { AVATAR_URL_BASE } from "@/core/stores/constants";
import { UserMenu } from "./UserMenu";

// The signed-in user's picture; pressing it opens the account menu.
export function UserAvatar({ pubkey }: { pubkey: string }) {
  const picture = AVATAR_URL_BASE + pubkey;
  return (
    <UserMenu>
      <button
        type="button"
        aria-label="Account menu"
        className="h-[34px] w-[34px] shrink-0 cursor-pointer overflow-hidden rounded-full border focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      >
        <img src={picture} alt="" className="h-full w-full object-cover" />
      </button>
    </UserMenu>
  );
}
