// The confirmation in front of withdrawing a bounty: what it does, and that
// relays may keep copies of it.
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";

type WithdrawBountyDialogProps = {
  open: boolean;
  busy: boolean;
  onConfirm: () => void;
  onCancel: () => void;
};

export function WithdrawBountyDialog({ open, busy, onConfirm, onCancel }: WithdrawBountyDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onCancel()}>
      <DialogContent className="max-w-[425px] [overflow-wrap:anywhere]">
        <DialogHeader>
          <DialogTitle>Withdraw this bounty?</DialogTitle>
          <DialogDescription>
            Your relays are asked to delete it, and this program no longer lists it. Relays may keep copies, and other
            programs may still show it.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter className="flex-row justify-end gap-2 sm:space-x-0">
          <Button type="button" variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="button" variant="destructive" disabled={busy} onClick={onConfirm}>
            Withdraw Bounty
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
