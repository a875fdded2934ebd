import { Link } from "react-router";
import { Plus } from "lucide-react";
import { Button } from "@/components/ui/button";
import { useSession } from "@/core/stores/session";
import { SignInButton } from "./SignInButton";
import { UserAvatar } from "./UserAvatar";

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
          <SignInButton />
        )}
      </div>
    </header>
  );
}
