// The signed-in user's profile: name, picture and the Lightning address
// that rewards are paid to.
import { Link } from "react-router";
import { useSession } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { useOwnProfile } from "./api/use-own-profile";
import { ProfileForm } from "./profile-form";

export function ProfilePage() {
  const pubkey = useSession((s) => s.pubkey);
  return (
    <div className="mx-auto flex w-full max-w-3xl flex-col gap-6 py-4">
      <h1 className="text-2xl font-bold">Profile</h1>
      {pubkey ? (
        // Another account is another form, never one drawn from the last account's profile.
        <OwnProfile key={pubkey} pubkey={pubkey} />
      ) : (
        <p>
          <Link to="/signin" className="underline">
            Sign in
          </Link>{" "}
          to set up your profile.
        </p>
      )}
    </div>
  );
}

function OwnProfile({ pubkey }: { pubkey: string }) {
  const { profile, retry, replace } = useOwnProfile(pubkey);
  if (profile.state === "loading") return <p className="text-muted-foreground">Loading your profile…</p>;
  if (profile.state === "unreachable") {
    return (
      <div className="flex flex-col items-start gap-3">
        <p>No relay answered, so your profile could not be read. Saving without it could erase what is in it.</p>
        <Button type="button" variant="outline" onClick={retry}>
          Try Again
        </Button>
      </div>
    );
  }
  // A new profile (after saving) starts a new form, whose unchanged values are the saved ones.
  return <ProfileForm key={profile.event?.id ?? "none"} pubkey={pubkey} previous={profile.event} onSaved={replace} />;
}
