// A user's picture that never shows as a broken image: one that is empty or
// fails to load (offline, gone, not an image) gives way to the avatar drawn
// from the user's key.
import { useState } from "react";
import { drawnAvatar } from "@/shared/profiles";

type AvatarImageProps = { pubkey: string; src: string; alt?: string; className?: string };

export function AvatarImage({ pubkey, src, alt = "", className }: AvatarImageProps) {
  const [failedSrc, setFailedSrc] = useState<string>();
  const fallback = drawnAvatar(pubkey);
  const drawn = src.trim() === "" || src === failedSrc || src === fallback;
  return (
    <img
      src={drawn ? fallback : src}
      alt={alt}
      data-avatar={drawn ? "drawn" : undefined}
      className={className}
      onError={() => {
        if (!drawn) setFailedSrc(src);
      }}
    />
  );
}
