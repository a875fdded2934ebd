import { Checkbox } from "@/shared/ui/checkbox";
import { Label } from "@/shared/ui/label";

type NotifyOptionProps = { checked: boolean; onChange: (checked: boolean) => void };

/** "Post Social Note": whether a note announces the bounty once it is posted. */
export function NotifyOption({ checked, onChange }: NotifyOptionProps) {
  return (
    <div className="flex items-start gap-3 rounded-md border p-4">
      <Checkbox
        id="shouldNotify"
        checked={checked}
        onCheckedChange={(state) => onChange(state === true)}
        aria-describedby="shouldNotify-description"
      />
      <div className="flex flex-col gap-1.5 leading-none">
        <Label htmlFor="shouldNotify">Post Social Note</Label>
        <p id="shouldNotify-description" className="text-sm text-muted-foreground">
          Post a note to let your followers know about your bounty.
        </p>
      </div>
    </div>
  );
}
