// The toast for a failed signature or payment: the plain sentence, the
// technical text folded under "Details", and "Sign in again" when the
// signer holds another key than the signed-in one.
import { useNavigate } from "react-router";
import type { FailureNotice } from "@/shared/bridge";
import { useSession } from "@/shared/stores";
import { Button } from "@/shared/ui/button";
import { toast } from "@/shared/ui/sonner";

// Long enough to read the sentence and open "Details".
const FAILURE_TOAST_MS = 10_000;

function FailureDescription({ description, details }: Pick<FailureNotice, "description" | "details">) {
  return (
    <>
      <span data-testid="failure-description">{description}</span>
      {details && (
        <details className="mt-1" data-testid="failure-details">
          <summary className="cursor-pointer">Details</summary>
          <span className="font-mono text-xs">{details}</span>
        </details>
      )}
    </>
  );
}

// Signing out first, so the sign-in page asks the signer for its key afresh.
function SignInAgain() {
  const navigate = useNavigate();
  const setPubkey = useSession((s) => s.setPubkey);
  return (
    <Button
      size="sm"
      onClick={() => {
        setPubkey(undefined);
        navigate("/signin");
      }}
    >
      Sign in again
    </Button>
  );
}

export function showFailureNotice(
  { title, description, details, signInAgain }: FailureNotice,
  tone: "error" | "warning" = "error",
): void {
  const show = tone === "warning" ? toast.warning : toast.error;
  show(title, {
    description: <FailureDescription description={description} details={details} />,
    action: signInAgain ? <SignInAgain /> : undefined,
    duration: FAILURE_TOAST_MS,
  });
}
