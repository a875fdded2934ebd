// What a list says while some relays have not answered its query yet:
// nothing shown so far reads as loading, not as an empty board; something
// shown gets a quiet line that more may come.
import { LoaderCircle } from "lucide-react";

/** In place of the list while its query waits and nothing is shown yet. */
export function ListLoading({ text }: { text: string }) {
  return (
    <div
      role="status"
      data-testid="list-loading"
      className="flex items-center justify-center gap-2 py-10 text-sm text-muted-foreground"
    >
      <LoaderCircle className="size-4 animate-spin" aria-hidden />
      {text}
    </div>
  );
}

/** Beside a list that shows what came so far while some relay has not answered. */
export function MoreMayCome() {
  return (
    <p role="status" data-testid="list-waiting" className="mr-auto text-xs text-muted-foreground">
      More may still come from other relays
    </p>
  );
}
