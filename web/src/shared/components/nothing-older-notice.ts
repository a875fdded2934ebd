// The toast of a list whose "more" found nothing older.
import { toast } from "@/shared/ui/sonner";

export function showNothingOlder(title: string, description: string): void {
  toast(title, { description, action: { label: "Dismiss", onClick: () => {} } });
}
