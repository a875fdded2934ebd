// What the user is told when no relay accepted an event.
import { NO_RELAY_ACCEPTED, type PublishError } from "@/shared/cache";
import { toast } from "@/shared/ui/sonner";

export function showPublishFailure(error: PublishError): void {
  toast.error(NO_RELAY_ACCEPTED, { description: error.reasons[0] ?? "There is no relay to publish to." });
}
