import { Button } from "@/shared/ui/button";

/** From this many listed items on, lists stop offering to load more. */
export const LIST_CAP = 25;

type LoadMoreButtonProps = {
  postsLength: number;
  loadFn: () => void;
  loading: boolean;
};

export function LoadMoreButton({ postsLength, loadFn, loading }: LoadMoreButtonProps) {
  return (
    <div className="flex justify-center py-4">
      {loading ? (
        <Button variant="outline" size="sm" disabled>
          loading...
        </Button>
      ) : postsLength < LIST_CAP ? (
        <Button variant="outline" size="sm" onClick={loadFn}>
          more
        </Button>
      ) : (
        <Button variant="ghost" size="sm" disabled className="border-0">
          go outside
        </Button>
      )}
    </div>
  );
}
