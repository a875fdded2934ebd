import { useState, type ComponentProps } from "react";
import { AvatarImage, OnDemand } from "@/shared/components";
import { lazyComponent } from "@/shared/lib";
import { profileDisplayName, profilePicture, useProfile } from "@/shared/profiles";

// The menu's code (and the pop-up machinery it brings) loads after the header is drawn.
const UserMenu = lazyComponent(
  () => import("./user-menu"),
  (m) => m.UserMenu,
);

// The signed-in user's picture; pressing it opens the account menu.
export function UserAvatar({ pubkey }: { pubkey: string }) {
  const { content } = useProfile(pubkey);
  const name = profileDisplayName(content);
  const picture = profilePicture(pubkey, content);
  // A press before the menu has loaded opens it as soon as it has.
  const [pressed, setPressed] = useState(false);
  const press = () => setPressed(true);
  return (
    <OnDemand
      placeholder={<AvatarButton pubkey={pubkey} name={name} picture={picture} onPointerDown={press} onClick={press} />}
      what="The account menu"
    >
      <UserMenu defaultOpen={pressed}>
        <AvatarButton pubkey={pubkey} name={name} picture={picture} />
      </UserMenu>
    </OnDemand>
  );
}

type AvatarButtonProps = ComponentProps<"button"> & { pubkey: string; name: string | undefined; picture: string };

// The menu's trigger hands its own handlers and ref down through the props.
function AvatarButton({ pubkey, name, picture, ...props }: AvatarButtonProps) {
  return (
    <button
      type="button"
      aria-label="Account menu"
      title={name}
      className="h-[34px] w-[34px] shrink-0 cursor-pointer overflow-hidden rounded-full border focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
      {...props}
    >
      <AvatarImage pubkey={pubkey} src={picture} alt={name ?? ""} className="h-full w-full object-cover" />
    </button>
  );
}
