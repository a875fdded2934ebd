// Asked before saving a Lightning address that failed its check: posters
// could not pay it, but the user may know better (a service that is down
// for a moment, say).
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";

type SaveAnywayDialogProps = {
  doubt: { address: string; reason: string } | undefined;
  onConfirm: () => void;
  onCancel: () => void;
};

export function SaveAnywayDialog({ doubt, onConfirm, onCancel }: SaveAnywayDialogProps) {
  return (
    <Dialog open={doubt !== undefined} onOpenChange={(open) => !open && onCancel()}>
      <DialogContent className="max-w-[425px] [overflow-wrap:anywhere]">
        <DialogHeader>
          <DialogTitle>Save this Lightning address?</DialogTitle>
          <DialogDescription>
            Posters will not be able to pay you at {doubt?.address}: {doubt?.reason}
          </DialogDescription>
        </DialogHeader>
        <DialogFooter className="flex-row justify-end gap-2 sm:space-x-0">
          <Button type="button" variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="button" onClick={onConfirm}>
            Save Anyway
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
