import { useEffect, useState } from "react";
import { CircleCheck } from "lucide-react";
import { useProfile } from "@/shared/profiles";
import { findIdentityTag } from "@/shared/events";
import { GithubMark } from "@/shared/components";
import { Badge } from "@/shared/ui/badge";
import { gistProofUrl, githubProfileUrl, isProofFor } from "./github-claim";

/** The GitHub account of a profile, shown only once its gist proof holds. */
export function GithubBadge({ pubkey }: { pubkey: string }) {
  const { event: profile, content } = useProfile(pubkey);
  const user = content.github;
  const proof = findIdentityTag("github", profile?.tags)?.[2];
  const proofUrl = gistProofUrl(user, proof);
  // The proof address that verified; a verified claim is not fetched again.
  const [verified, setVerified] = useState<string>();
  const verifiedKey = proofUrl && `${pubkey} ${proofUrl}`;

  useEffect(() => {
    if (!proofUrl || verified === verifiedKey) return;
    let current = true;
    fetch(proofUrl)
      .then((response) => (response.ok ? response.text() : undefined))
      .then((text) => {
        if (current && text !== undefined && isProofFor(text, pubkey)) setVerified(verifiedKey);
      })
      .catch(() => {
        // An unreachable proof leaves the badge hidden.
      });
    return () => {
      current = false;
    };
    // A failed claim is asked again only when the profile or the key changes.
  }, [proofUrl, pubkey, profile?.id, verified, verifiedKey]);

  const link = typeof user === "string" ? githubProfileUrl(user) : undefined;
  if (!verifiedKey || verified !== verifiedKey || !link) return null;
  return (
    <a
      href={link}
      target="_blank"
      rel="noopener noreferrer"
      data-testid="github-badge"
      className="relative inline-flex"
    >
      <Badge variant="secondary" className="gap-1 rounded-md">
        <GithubMark className="size-3.5" />
        <span className="hidden sm:inline">{user as string}</span>
      </Badge>
      <CircleCheck className="absolute -right-1.5 -top-1.5 size-3.5 rounded-full bg-background text-green-500" />
    </a>
  );
}
