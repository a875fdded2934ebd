// The confirmations in front of a payment: what is paid to whom, and, when
// a payment of this bounty's reward may already have gone through, that
// risk in plain words. Long names, addresses and the signer's words wrap,
// so the buttons stay inside the dialog in a small window.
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
      {/* The text scrolls, the buttons stay in view: a low window must not hide "Cancel". */}
      <DialogContent className="flex max-w-[425px] flex-col overflow-hidden [overflow-wrap:anywhere]">
        <div className="-mx-1 grid min-h-0 gap-4 overflow-y-auto px-1">
          <DialogHeader>
            <DialogTitle>{title}</DialogTitle>
            <DialogDescription>{description}</DialogDescription>
          </DialogHeader>
          {children}
        </div>
        <DialogFooter className="shrink-0 flex-row justify-end gap-2 sm:space-x-0">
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
      <dl data-testid="pay-confirmation" className="grid grid-cols-[auto_minmax(0,1fr)] gap-x-4 gap-y-2 text-sm">
        <dt className="text-muted-foreground">Amount</dt>
        <dd className="flex items-center gap-1">
          <RewardAmount reward={amount} className="font-semibold" /> sats
        </dd>
        <dt className="text-muted-foreground">Hunter</dt>
        <dd>{hunterName}</dd>
        <dt className="text-muted-foreground">Lightning address</dt>
        <dd>{lightningAddress}</dd>
      </dl>
    </ConfirmDialog>
  );
}

/** The payment of this bounty's reward that may already have gone through. */
export interface EarlierPayment {
  /** Whom it paid. */
  hunterName: string;
  /** Proven paid (a receipt, or the signer said so), rather than of unknown outcome. */
  certain: boolean;
  /** The signer's words about it. */
  reason?: string;
}

type RiskDialogProps = {
  open: boolean;
  /** Whom the poster is about to pay. */
  hunterName: string;
  earlier: EarlierPayment;
  onPay: () => void;
  onCancel: () => void;
};

function riskText(hunterName: string, { hunterName: earlierName, certain }: EarlierPayment): string {
  if (certain)
    return `This bounty's reward was already paid to ${earlierName}. Paying ${hunterName} now pays the reward a second time.`;
  if (earlierName === hunterName) {
    return (
      `An earlier payment to ${hunterName} for this bounty may have gone through: its outcome is unknown. ` +
      "Paying again may pay the reward twice. Check your wallet first."
    );
  }
  return (
    `A payment of this bounty's reward to ${earlierName} may have gone through: its outcome is unknown. ` +
    `Paying ${hunterName} now may pay the reward twice. Check that payment first.`
  );
}

export function SecondPaymentDialog({ open, hunterName, earlier, onPay, onCancel }: RiskDialogProps) {
  return (
    <ConfirmDialog
      open={open}
      title="Pay a second time?"
      description={riskText(hunterName, earlier)}
      confirmLabel="Pay again"
      onConfirm={onPay}
      onCancel={onCancel}
    >
      {earlier.reason && <p className="text-sm text-muted-foreground">{earlier.reason}</p>}
    </ConfirmDialog>
  );
}
