// Offers the bounties posted since the list was loaded, at the top of the
// list and still in reach when the user has scrolled down. It floats over
// the list and its place is always there: its coming takes no room, so
// nothing the user is reading moves.
import { ArrowUp } from "lucide-react";
import { Button } from "@/shared/ui/button";

export function NewBountiesButton({ count, onShow }: { count: number; onShow: () => void }) {
  return (
    <div className="sticky top-2 z-10 flex h-0 justify-center overflow-visible">
      {count > 0 && (
        <Button type="button" size="sm" className="rounded-full shadow-md" onClick={onShow}>
          <ArrowUp aria-hidden />
          {count === 1 ? "1 new bounty" : `${count} new bounties`}
        </Button>
      )}
    </div>
  );
}
