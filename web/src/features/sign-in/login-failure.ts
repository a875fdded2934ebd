// Plain-words explanations of a failed sign-in, from the bridge's rejection
// text (which names the signer client's error) or a thrown decode error.
import { NOT_AN_NPUB, SHELL_MISSING } from "@/shared/bridge";

export interface FailureNotice {
  title: string;
  description: string;
  /** Nothing listens on the signer's socket: the page explains how to start one. */
  noSigner?: boolean;
}

const notices: { matches: (text: string) => boolean; notice: FailureNotice }[] = [
  {
    matches: (text) => text.includes(SHELL_MISSING),
    notice: {
      title: "Not running in the desktop app",
      description: "Open this page in Bantrel Desktop to sign in with your signer.",
    },
  },
  {
    matches: (text) => text.includes("ServerNotRunning"),
    notice: {
      title: "Signer not running",
      description: "Start your Nostr signer program, then press the button again.",
      noSigner: true,
    },
  },
  {
    matches: (text) => text.includes("Rejected"),
    notice: {
      title: "Sign-in refused",
      description: "The signer refused to share your public key.",
    },
  },
  {
    matches: (text) => text.includes("InternalError"),
    notice: {
      title: "Signer error",
      description: "The signer ran into an internal error. Please try again.",
    },
  },
  {
    matches: (text) => text.includes("UdsSocketError"),
    notice: {
      title: "Connection to the signer failed",
      description: "The signer's socket could not be used. Check that the signer is running, then try again.",
    },
  },
  {
    matches: (text) => ["MalformedResponse", "ProtocolError", NOT_AN_NPUB].some((word) => text.includes(word)),
    notice: {
      title: "Unexpected answer from the signer",
      description: "The signer did not answer with a public key. Please try again.",
    },
  },
];

function reasonText(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  if (typeof reason === "string") return reason;
  return "";
}

export function describeLoginFailure(reason: unknown): FailureNotice {
  const text = reasonText(reason);
  const known = notices.find(({ matches }) => matches(text));
  if (known) return known.notice;
  return {
    title: "Sign-in failed",
    description: text ? `The signer could not be asked: ${text}` : "The signer could not be asked. Please try again.",
  };
}
