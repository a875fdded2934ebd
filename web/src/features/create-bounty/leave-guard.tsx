// Asks before the form is left with unsaved text: in-app navigation waits
// for an answer, and closing or reloading the window gets the browser's own
// question. The text is kept as a draft either way; "Discard" drops it.
import { useEffect } from "react";
import { useBlocker } from "react-router";
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";

type LeaveGuardProps = {
  /** Read when the user tries to leave. */
  unsaved: () => boolean;
  onDiscard: () => void;
};

export function LeaveGuard({ unsaved, onDiscard }: LeaveGuardProps) {
  const blocker = useBlocker(
    ({ currentLocation, nextLocation }) => currentLocation.pathname !== nextLocation.pathname && unsaved(),
  );

  useEffect(() => {
    const ask = (event: BeforeUnloadEvent) => {
      if (unsaved()) event.preventDefault();
    };
    window.addEventListener("beforeunload", ask);
    return () => window.removeEventListener("beforeunload", ask);
  }, [unsaved]);

  const blocked = blocker.state === "blocked";
  return (
    <Dialog open={blocked} onOpenChange={(next) => !next && blocker.reset?.()}>
      <DialogContent className="max-w-[425px]">
        <DialogHeader>
          <DialogTitle>Discard your changes?</DialogTitle>
          <DialogDescription>What you typed here has not been published.</DialogDescription>
        </DialogHeader>
        <DialogFooter className="flex-row justify-end gap-2 sm:space-x-0">
          <Button type="button" variant="outline" onClick={() => blocker.reset?.()}>
            Keep Editing
          </Button>
          <Button
            type="button"
            variant="destructive"
            onClick={() => {
              onDiscard();
              blocker.proceed?.();
            }}
          >
            Discard
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
