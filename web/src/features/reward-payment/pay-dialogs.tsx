// The confirmations in front of a payment: what is paid to whom, and, when an
// earlier payment of this application may still go through, that risk.
import type { ReactNode } from "react";
import { RewardAmount } from "@/shared/components";
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";

type ConfirmDialogProps = {
  open: boolean;
  title: string;
  description: ReactNode;
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
  children?: ReactNode;
};

function ConfirmDialog({ open, title, description, confirmLabel, onConfirm, onCancel, children }: ConfirmDialogProps) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onCancel()}>
      <DialogContent className="max-w-[425px]">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        {children}
        <DialogFooter className="gap-2">
          <Button type="button" variant="outline" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="button" onClick={onConfirm}>
            {confirmLabel}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

type PayDialogProps = {
  open: boolean;
  /** Whole satoshis. */
  amount: number;
  hunterName: string;
  lightningAddress: string;
  onPay: () => void;
  onCancel: () => void;
};

export function PayConfirmDialog({ open, amount, hunterName, lightningAddress, onPay, onCancel }: PayDialogProps) {
  return (
    <ConfirmDialog
      open={open}
      title="Pay the reward"
      description="Your signer pays this from your wallet as soon as you confirm."
      confirmLabel="Pay"
      onConfirm={onPay}
      onCancel={onCancel}
    >
      <dl data-testid="pay-confirmation" className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-2 text-sm">
        <dt className="text-muted-foreground">Amount</dt>
        <dd className="flex items-center gap-1">
          <RewardAmount reward={amount} className="font-semibold" /> sats
        </dd>
        <dt className="text-muted-foreground">Hunter</dt>
        <dd className="break-all">{hunterName}</dd>
        <dt className="text-muted-foreground">Lightning address</dt>
        <dd className="break-all">{lightningAddress}</dd>
      </dl>
    </ConfirmDialog>
  );
}

type RiskDialogProps = {
  open: boolean;
  hunterName: string;
  /** The signer's words about the earlier payment. */
  reason?: string;
  onPay: () => void;
  onCancel: () => void;
};

export function UnknownOutcomeDialog({ open, hunterName, reason, onPay, onCancel }: RiskDialogProps) {
  return (
    <ConfirmDialog
      open={open}
      title="Pay a second time?"
      description={
        `An earlier payment to ${hunterName} for this solution may still go through: its outcome is unknown. ` +
        "Paying again may pay the reward twice. Check your wallet first."
      }
      confirmLabel="Pay again"
      onConfirm={onPay}
      onCancel={onCancel}
    >
      {reason && <p className="break-words text-sm text-muted-foreground">{reason}</p>}
    </ConfirmDialog>
  );
}
