import { Suspense, useEffect, type ReactNode } from "react";
import { toast } from "@/shared/ui/sonner";
import { LoadFailureBoundary } from "./load-failure-boundary";

interface OnDemandProps {
  // Drawn while the code loads, and for good if it cannot be loaded.
  placeholder: ReactNode;
  // Names the part for the failure notice ("The account menu").
  what: string;
  onFailure?: () => void;
  children: ReactNode;
}

// Draws a part whose code loads separately (see lazyComponent) without
// holding up the rest of the screen. If its code cannot be fetched, a notice
// offers to reload the page.
export function OnDemand({ placeholder, what, onFailure, children }: OnDemandProps) {
  return (
    <LoadFailureBoundary
      resetKey={null}
      fallback={() => (
        <>
          {placeholder}
          <LoadFailureNotice what={what} onFailure={onFailure} />
        </>
      )}
    >
      <Suspense fallback={placeholder}>{children}</Suspense>
    </LoadFailureBoundary>
  );
}

function LoadFailureNotice({ what, onFailure }: { what: string; onFailure?: () => void }) {
  useEffect(() => {
    toast.error(`${what} could not be loaded`, {
      description: "Reload the page to try again.",
      action: { label: "Reload", onClick: () => window.location.reload() },
    });
    onFailure?.();
  }, [what, onFailure]);
  return null;
}
