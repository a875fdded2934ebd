// Why the signer gave no signature, read from the bridge's rejection text
// (which names the signer client's error) or found before asking: the
// signer holds another key than the one the user signed in with.
import { SHELL_MISSING } from "./invoke";

export type SigningFailureKind = "different key" | "refused" | "no signer" | "failed";

/** A signature not made; `details` is the technical text behind it. */
export class SigningFailure extends Error {
  constructor(
    readonly kind: SigningFailureKind,
    readonly details: string,
  ) {
    super(details);
    this.name = "SigningFailure";
  }
}

// The rejection texts read as something other than a plain failure; the
// bridge puts the command's name in front ("sign_event: ...").
const REJECTIONS: readonly { text: string; kind: SigningFailureKind }[] = [
  { text: "ServerError(Rejected)", kind: "refused" },
  { text: "UdsClientError(ServerNotRunning)", kind: "no signer" },
  { text: SHELL_MISSING, kind: "no signer" },
];

function rejectionText(rejection: unknown): string {
  return rejection instanceof Error ? rejection.message : String(rejection);
}

export function readSigningRejection(rejection: unknown): SigningFailure {
  const text = rejectionText(rejection);
  const known = REJECTIONS.find(({ text: pattern }) => text === pattern || text.endsWith(`: ${pattern}`));
  return new SigningFailure(known?.kind ?? "failed", text);
}

export function signerKeyMismatch(signerKey: string, signedInKey: string): SigningFailure {
  return new SigningFailure("different key", `the signer's key is ${signerKey}, the signed-in key is ${signedInKey}`);
}
