// Signing in the name of the signed-in key through the shell's bridge: a
// signer holding another key is not asked to sign, and a refusal reads as one.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { finalizeEvent, generateSecretKey, getPublicKey } from "nostr-tools/pure";
import * as nip19 from "nostr-tools/nip19";
import { bridgeNostr, SigningFailure } from "@/shared/bridge";
import { acceptSignature, signEventAs } from "./sign";

type Message = Record<string, unknown> & { cmd: string; callback: number; error: number };

// The shell's side of the bridge for one key; `refuse` rejects sign_event with that text.
function shellFor(secretKey: Uint8Array, refuse?: string) {
  const asked: string[] = [];
  window.__BANTREL_INVOKE__ = (message) => {
    const { cmd, callback, error } = message as Message;
    asked.push(cmd);
    const reply = (id: number, value: unknown) =>
      (window as unknown as Record<string, (v: unknown) => void>)[`_${id}`](value);
    if (cmd === "login") return reply(callback, nip19.npubEncode(getPublicKey(secretKey)));
    if (refuse) return reply(error, refuse);
    const { kind, tags, content, created_at } = JSON.parse(message.event as string);
    reply(callback, JSON.stringify(finalizeEvent({ kind, tags, content, created_at }, secretKey)));
  };
  return asked;
}

const unsigned = () => ({ kind: 1, tags: [], content: "hello", created_at: 1_700_000_000 });

describe("signEventAs", () => {
  const key = generateSecretKey();
  const signedIn = getPublicKey(key);

  beforeEach(() => {
    window.nostr = bridgeNostr;
  });
  afterEach(() => {
    delete window.__BANTREL_INVOKE__;
    delete window.nostr;
  });

  it("signs in the name of the signed-in key", async () => {
    shellFor(key);
    const signed = await signEventAs(unsigned(), signedIn);
    expect(signed).not.toBeInstanceOf(SigningFailure);
    expect((signed as { pubkey: string }).pubkey).toBe(signedIn);
  });

  it("does not ask a signer that holds another key", async () => {
    const asked = shellFor(generateSecretKey());
    const failure = await signEventAs(unsigned(), signedIn);
    expect(failure).toBeInstanceOf(SigningFailure);
    expect((failure as SigningFailure).kind).toBe("different key");
    expect(asked).toEqual(["login"]);
  });

  it("reads the signer's refusal", async () => {
    shellFor(key, "sign_event: ServerError(Rejected)");
    const failure = await signEventAs(unsigned(), signedIn);
    expect((failure as SigningFailure).kind).toBe("refused");
  });

  it("without a signer says so", async () => {
    delete window.nostr;
    expect(((await signEventAs(unsigned(), signedIn)) as SigningFailure).kind).toBe("no signer");
  });
});

describe("acceptSignature", () => {
  const key = generateSecretKey();
  // As the bridge hands it over: parsed from text, carrying no mark of an earlier check.
  const asText = (event: object) => JSON.parse(JSON.stringify(event));
  const signed = asText(finalizeEvent(unsigned(), key));
  const asked = { id: signed.id, pubkey: signed.pubkey };
  const otherKey = asText(finalizeEvent(unsigned(), generateSecretKey()));

  it.each([
    ["the event asked for", signed, undefined],
    ["signed with another key", otherKey, "different key"],
    ["another event", { ...signed, id: "0".repeat(64) }, "failed"],
    ["a broken signature", { ...signed, sig: "0".repeat(128) }, "failed"],
    ["not an event", "signed", "failed"],
    ["nothing", null, "failed"],
  ])("%s", (_name, answer, kind) => {
    const accepted = acceptSignature(answer, asked);
    expect(accepted instanceof SigningFailure ? accepted.kind : undefined).toBe(kind);
  });
});
