import { useRef, useState } from "react";
import { Link, useNavigate } from "react-router";
import { bridgeNostr } from "@/shared/bridge";
import { useSession } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { toast } from "@/shared/ui/sonner";
import { describeLoginFailure } from "./login-failure";
import { NoSignerHelp } from "./no-signer-help";
import { NostrMark } from "./nostr-mark";

export function SignInPage() {
  const navigate = useNavigate();
  const setPubkey = useSession((state) => state.setPubkey);
  const [waiting, setWaiting] = useState(false);
  const [noSigner, setNoSigner] = useState(false);
  // A second press before the button is redrawn disabled must not ask again.
  const inFlight = useRef(false);

  async function signIn() {
    if (inFlight.current) return;
    inFlight.current = true;
    setWaiting(true);
    try {
      setPubkey(await bridgeNostr.getPublicKey());
      navigate("/");
    } catch (reason) {
      console.error("login failed", reason);
      const failure = describeLoginFailure(reason);
      // Nothing to sign in with: the page itself says how to get a signer.
      setNoSigner(failure.noSigner === true);
      if (!failure.noSigner) toast.error(failure.title, { description: failure.description });
      setWaiting(false);
    } finally {
      inFlight.current = false;
    }
  }

  return (
    <div className="mx-auto mt-20 flex w-full max-w-[22rem] flex-col gap-6 px-4">
      <h1 className="text-center text-2xl font-semibold tracking-tight">Sign in to your account</h1>
      <Button type="button" variant="outline" className="w-full" disabled={waiting} onClick={signIn}>
        <NostrMark className="h-4 w-4" />
        Nostr Extension
      </Button>
      {noSigner && <NoSignerHelp />}
      <Link to="/" className="text-center text-sm text-muted-foreground underline-offset-4 hover:underline">
        Back to bounties
      </Link>
    </div>
  );
}
