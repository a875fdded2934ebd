// Asking before an application is withdrawn: it cannot be taken back, and
// relays may keep copies.
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";

type WithdrawApplicationDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onConfirm: () => void;
  busy: boolean;
};

export function WithdrawApplicationDialog({ open, onOpenChange, onConfirm, busy }: WithdrawApplicationDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-[425px]">
        <DialogHeader>
          <DialogTitle>Withdraw this application?</DialogTitle>
          <DialogDescription>
            Your application and its solution leave the bounty. Relays are asked to delete them, but some may keep
            copies.
          </DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button type="button" variant="outline" disabled={busy} onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button type="button" variant="destructive" disabled={busy} onClick={onConfirm}>
            Withdraw Application
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
