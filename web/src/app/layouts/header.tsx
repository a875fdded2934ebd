import { Link } from "react-router";
import { Plus, Settings } from "lucide-react";
import { SignInButton } from "@/features/sign-in";
import { useSession } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { UserAvatar } from "./user-avatar";

export function Header() {
  const pubkey = useSession((state) => state.pubkey);
  return (
    <header className="flex items-center justify-between gap-4 py-4">
      <Link to="/" className="shrink-0">
        {/* Both logos are in the page; the root element's theme class picks one. */}
        <img src="/bantrel-logo-dark.png" alt="Bantrel" className="hidden w-[7.5rem] dark:block" />
        <img src="/bantrel-logo-light.png" alt="Bantrel" className="block w-[7.5rem] dark:hidden" />
      </Link>
      <div className="flex items-center gap-3">
        {pubkey ? (
          <>
            <Button asChild variant="outline" size="sm" className="border-primary">
              <Link to="/create">
                <Plus />
                Bounty
              </Link>
            </Button>
            <UserAvatar pubkey={pubkey} />
          </>
        ) : (
          <>
            {/* Signed out, the account menu is not there: settings and relays stay reachable. */}
            <Button asChild variant="ghost" size="icon" aria-label="Settings" title="Settings">
              <Link to="/settings">
                <Settings />
              </Link>
            </Button>
            <SignInButton />
          </>
        )}
      </div>
    </header>
  );
}
