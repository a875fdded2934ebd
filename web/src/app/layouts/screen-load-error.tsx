import { Button } from "@/shared/ui/button";

// What a screen shows when its code could not be fetched (a network error, a
// file missing after an update) or it failed while drawing. A reload fetches
// the page and its scripts afresh.
export function ScreenLoadError({ error }: { error: unknown }) {
  const detail = error instanceof Error ? error.message : String(error);
  return (
    <div role="alert" className="mx-auto flex max-w-xl flex-col items-center gap-3 py-16 text-center">
      <p className="text-lg font-medium">This screen could not be loaded</p>
      <p className="break-all text-sm text-muted-foreground">{detail}</p>
      <Button variant="outline" onClick={() => window.location.reload()}>
        Reload
      </Button>
    </div>
  );
}
