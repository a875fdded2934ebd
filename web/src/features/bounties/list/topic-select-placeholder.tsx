import { useParams } from "react-router";
import { ChevronDown } from "lucide-react";
import { cn } from "@/shared/lib";
import { selectTriggerClass } from "@/shared/ui/select-trigger-class";

// Looks like the topic select's closed box while its code loads.
export function TopicSelectPlaceholder({ onPress }: { onPress: () => void }) {
  const { tag } = useParams();
  return (
    <button
      type="button"
      role="combobox"
      aria-label="Topic"
      aria-expanded={false}
      className={cn(selectTriggerClass, "w-[180px]")}
      onPointerDown={onPress}
      onClick={onPress}
    >
      <span>{tag ?? "Select tag"}</span>
      <ChevronDown className="h-4 w-4 opacity-50" />
    </button>
  );
}
