// The dialog in which a hunter hands in or updates a solution.
import { RewardAmount } from "@/shared/components";
import { Button } from "@/shared/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/shared/ui/dialog";
import { Label } from "@/shared/ui/label";
import { Textarea } from "@/shared/ui/textarea";

type SolutionDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  reward: number;
  message: string;
  onMessageChange: (message: string) => void;
  onSubmit: () => void;
  busy: boolean;
};

export function SolutionDialog({
  open,
  onOpenChange,
  reward,
  message,
  onMessageChange,
  onSubmit,
  busy,
}: SolutionDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-[425px]">
        <DialogHeader>
          <DialogTitle>Submit Solution</DialogTitle>
          <DialogDescription>
            You&apos;re solution will be made public for review. Include any relevant explanation or links to your work.
          </DialogDescription>
        </DialogHeader>
        <div className="flex items-center gap-2 text-sm">
          Reward:
          <RewardAmount reward={reward} className="font-semibold" />
        </div>
        <div className="flex flex-col gap-2">
          <Label htmlFor="solution-message">Message</Label>
          <Textarea
            id="solution-message"
            className="min-h-32"
            value={message}
            onChange={(event) => onMessageChange(event.target.value)}
          />
        </div>
        <DialogFooter>
          <Button type="button" disabled={busy} onClick={onSubmit}>
            Submit
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
