import type { NostrEvent } from "nostr-tools";
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";
import { copyText } from "@/shared/lib";
import { toast } from "@/shared/ui/sonner";

type RawEventDialogProps = {
  open: boolean;
  setOpen: (open: boolean) => void;
  event: NostrEvent;
};

export function RawEventDialog({ open, setOpen, event }: RawEventDialogProps) {
  const json = JSON.stringify(event, null, 2);

  async function copy() {
    if (!(await copyText(json))) {
      // Saying "copied" here would send the user off to paste nothing.
      toast.error("Copy Failed", {
        description: "The clipboard did not take the event; select the text and copy it by hand.",
      });
      return;
    }
    toast("Event Copied!", { description: "The event has been copied to your clipboard." });
  }

  return (
    <Dialog open={open} onOpenChange={setOpen}>
      <DialogContent className="flex h-[40rem] max-w-xl flex-col">
        <DialogHeader>
          <DialogTitle>Raw JSON</DialogTitle>
        </DialogHeader>
        <pre
          data-testid="raw-event"
          className="min-h-0 flex-1 overflow-auto whitespace-pre-wrap break-all rounded-md bg-muted p-3 text-xs"
        >
          {json}
        </pre>
        <DialogFooter>
          <Button onClick={copy}>Copy</Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
