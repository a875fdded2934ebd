import type { ReactNode } from "react";
import { useNavigate } from "react-router";
import * as nip19 from "nostr-tools/nip19";
import { PROFILE_PATH } from "@/features/profile/profile-path";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/shared/ui/dropdown-menu";
import { useRelaySettings, useSession } from "@/shared/stores";

// The account menu, opened by its trigger (the header avatar).
export function UserMenu({ children, defaultOpen = false }: { children: ReactNode; defaultOpen?: boolean }) {
  const navigate = useNavigate();
  const pubkey = useSession((state) => state.pubkey);
  const setPubkey = useSession((state) => state.setPubkey);
  const setRelaySheetOpen = useRelaySettings((state) => state.setRelaySheetOpen);

  return (
    <DropdownMenu modal={false} defaultOpen={defaultOpen}>
      <DropdownMenuTrigger asChild>{children}</DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="w-40">
        {pubkey && <DropdownMenuItem onSelect={() => navigate(PROFILE_PATH)}>Profile</DropdownMenuItem>}
        {pubkey && (
          <DropdownMenuItem onSelect={() => navigate(`/u/${nip19.npubEncode(pubkey)}`)}>Your Page</DropdownMenuItem>
        )}
        <DropdownMenuItem onSelect={() => navigate("/settings")}>Settings</DropdownMenuItem>
        <DropdownMenuItem onSelect={() => setRelaySheetOpen(true)}>Relays</DropdownMenuItem>
        <DropdownMenuSeparator />
        <DropdownMenuItem className="dark:text-red-500" onSelect={() => setPubkey(undefined)}>
          Sign Out
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
