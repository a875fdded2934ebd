import { Globe } from "lucide-react";
import { useProfile } from "@/shared/profiles";
import { Badge } from "@/shared/ui/badge";

/** "https://" and the site; a site that already names http(s) keeps only one scheme. */
function websiteUrl(website: string): string {
  return "https://" + website.replace(/^https?:\/\//i, "");
}

export function WebsiteBadge({ pubkey }: { pubkey: string }) {
  const { website } = useProfile(pubkey).content;
  if (typeof website !== "string" || website === "") return null;
  return (
    <a href={websiteUrl(website)} target="_blank" rel="noopener noreferrer" data-testid="website-badge">
      <Badge variant="secondary" className="gap-1 rounded-md">
        <Globe className="size-3.5" />
        <span className="hidden sm:inline">{website}</span>
      </Badge>
    </a>
  );
}
