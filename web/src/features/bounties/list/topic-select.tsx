import { useLocation, useNavigate, useParams } from "react-router";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/shared/ui/select";
import { TOPICS } from "@/shared/stores";

const ALL = "all";

type ChosenState = { topic?: string } | null;

/** Picks a topic: "all" leads home, a topic to "/tag/" and the topic. */
export function TopicSelect({ defaultOpen = false }: { defaultOpen?: boolean }) {
  const { tag } = useParams();
  const location = useLocation();
  const navigate = useNavigate();
  // On "/" the placeholder shows, unless "all" was just chosen.
  const chosenAll = (location.state as ChosenState)?.topic === ALL;
  const value = tag ?? (chosenAll ? ALL : "");

  function choose(topic: string) {
    if (topic === ALL) navigate("/", { state: { topic: ALL } });
    else navigate("/tag/" + encodeURIComponent(topic));
  }

  return (
    <Select value={value} onValueChange={choose} defaultOpen={defaultOpen}>
      <SelectTrigger className="w-[180px]" aria-label="Topic">
        <SelectValue placeholder="Select tag" />
      </SelectTrigger>
      <SelectContent>
        {[ALL, ...TOPICS].map((topic) => (
          <SelectItem key={topic} value={topic}>
            {topic}
          </SelectItem>
        ))}
        {/* A topic reached by address that is not in the list still shows as chosen. */}
        {tag !== undefined && tag !== ALL && !(TOPICS as readonly string[]).includes(tag) && (
          <SelectItem value={tag}>{tag}</SelectItem>
        )}
      </SelectContent>
    </Select>
  );
}
