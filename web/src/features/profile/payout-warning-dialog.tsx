// What a hunter without a usable Lightning address is told before applying.
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";

export interface PayoutProblem {
  /** The address in the profile as the hunter wrote it; undefined when there is none. */
  address: string | undefined;
  reason: string;
}

type PayoutWarningDialogProps = {
  problem: PayoutProblem | undefined;
  onContinue: () => void;
  onEditProfile: () => void;
  onCancel: () => void;
};

export function PayoutWarningDialog({ problem, onContinue, onEditProfile, onCancel }: PayoutWarningDialogProps) {
  return (
    <Dialog open={problem !== undefined} onOpenChange={(open) => !open && onCancel()}>
      <DialogContent className="max-w-[425px] [overflow-wrap:anywhere]">
        <DialogHeader>
          <DialogTitle>The poster will not be able to pay you</DialogTitle>
          <DialogDescription>
            The reward is paid to the Lightning address in your profile.{" "}
            {problem?.address ? `${problem.address} cannot receive payments: ${problem.reason}` : problem?.reason}
          </DialogDescription>
        </DialogHeader>
        <DialogFooter className="flex-row flex-wrap justify-end gap-2 sm:space-x-0">
          <Button type="button" variant="outline" onClick={onContinue}>
            Continue Anyway
          </Button>
          <Button type="button" onClick={onEditProfile}>
            Edit Profile
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
