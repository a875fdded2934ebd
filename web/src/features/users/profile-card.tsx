import { useEffect, useState, type ReactNode } from "react";
import * as nip19 from "nostr-tools/nip19";
import { Copy, Globe, Zap } from "lucide-react";
import { AvatarImage, copyWithNotice, GithubMark } from "@/shared/components";
import { profileDisplayName, profilePicture, useProfile } from "@/shared/profiles";
import { Button } from "@/shared/ui/button";
import { Card, CardContent, CardFooter, CardHeader } from "@/shared/ui/card";
import { displayNip05, splitNip05, verifyNip05 } from "./nip05";
import { ProfileActionsMenu } from "./profile-actions-menu";

function field(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

function FooterLine({ icon, text }: { icon: ReactNode; text: string }) {
  return (
    <p className="flex items-center gap-2 break-all">
      {icon}
      {text}
    </p>
  );
}

// The user's full npub, so a user without a profile still has an address to share.
function NpubLine({ pubkey }: { pubkey: string }) {
  const npub = nip19.npubEncode(pubkey);
  return (
    <div className="flex min-w-0 items-center gap-1 text-sm text-muted-foreground">
      <span data-testid="profile-npub" className="truncate font-mono">
        {npub}
      </span>
      <Button
        type="button"
        variant="ghost"
        size="icon"
        className="size-7 shrink-0"
        aria-label="Copy npub"
        onClick={() => void copyWithNotice(npub, "npub")}
      >
        <Copy className="size-4" />
      </Button>
    </div>
  );
}

export function ProfileCard({ pubkey }: { pubkey: string }) {
  const { event: profile, content } = useProfile(pubkey);
  // Verified once per card; shown only after the domain has confirmed it.
  const [verifiedNip05, setVerifiedNip05] = useState<string>();

  useEffect(() => {
    // Without a profile the content is empty and names no identifier.
    const identifier = content.nip05;
    const parts = splitNip05(identifier);
    if (!parts || verifiedNip05 !== undefined) return;
    let current = true;
    void verifyNip05(identifier, pubkey).then((verified) => {
      if (current && verified) setVerifiedNip05(displayNip05(parts));
    });
    return () => {
      current = false;
    };
  }, [content, pubkey, verifiedNip05]);

  const picture = profilePicture(pubkey, content);
  const website = field(content.website);
  const lud16 = field(content.lud16);
  const github = field(content.github);
  const about = field(content.about);

  return (
    <Card data-testid="profile-card">
      <CardHeader className="flex-row items-start gap-4 space-y-0">
        <AvatarImage pubkey={pubkey} src={picture} className="size-24 shrink-0 rounded-lg border object-cover" />
        <div className="flex min-w-0 flex-1 flex-col gap-1">
          <h1 data-testid="profile-name" className="break-words text-[1.875rem] font-semibold leading-tight">
            {profileDisplayName(content) ?? ""}
          </h1>
          <div className="flex items-center gap-2">
            {verifiedNip05 && (
              <p data-testid="profile-nip05" className="text-sm text-muted-foreground">
                {verifiedNip05}
              </p>
            )}
            {profile && <ProfileActionsMenu profile={profile} />}
          </div>
          <NpubLine pubkey={pubkey} />
        </div>
      </CardHeader>
      <CardContent>{about && <p className="whitespace-pre-wrap break-words">{about}</p>}</CardContent>
      {(website || lud16 || github) && (
        <CardFooter className="flex-col items-start gap-1 text-sm text-muted-foreground">
          {website && <FooterLine icon={<Globe className="size-4 shrink-0" />} text={website} />}
          {lud16 && <FooterLine icon={<Zap className="size-4 shrink-0" />} text={lud16} />}
          {github && <FooterLine icon={<GithubMark className="size-4 shrink-0" />} text={github} />}
        </CardFooter>
      )}
    </Card>
  );
}
