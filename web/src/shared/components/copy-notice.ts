// Copies a text the user asked for and tells them whether it worked.
import { copyText } from "@/shared/lib";
import { toast } from "@/shared/ui/sonner";

/** `what` names the text in the toast: "npub", "link". */
export async function copyWithNotice(text: string, what: string): Promise<void> {
  if (await copyText(text)) {
    toast("Copied", { description: `The ${what} is on your clipboard.` });
  } else {
    toast.error("Copy Failed", { description: `The clipboard did not take the ${what}.` });
  }
}
