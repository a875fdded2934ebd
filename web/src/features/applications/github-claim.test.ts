import { describe, expect, it } from "vitest";
import { getPublicKey, nip19 } from "nostr-tools";
import { gistProofUrl, githubProfileUrl, isProofFor } from "./github-claim";

describe("gistProofUrl", () => {
  it.each([
    ["octocat", "aa5a315d61ae9438b18d", "https://gist.githubusercontent.com/octocat/aa5a315d61ae9438b18d/raw"],
    ["octo cat", "a?b#c", "https://gist.githubusercontent.com/octo%20cat/a%3Fb%23c/raw"],
    ["oct%2Fo", "x\\y", "https://gist.githubusercontent.com/oct%252Fo/x%5Cy/raw"],
    ["octo.cat", "abc", "https://gist.githubusercontent.com/octo.cat/abc/raw"],
  ])("%s + %s -> %s", (user, proof, url) => {
    expect(gistProofUrl(user, proof)).toBe(url);
  });

  it.each([
    ["a user with a slash", "evil/../../x", "abc"],
    ["a proof with a slash", "octocat", "abc/raw?"],
    ["a dot-dot user", "..", "abc"],
    ["a dot-dot inside", "a..b", "abc"],
    ["a single dot", "octocat", "."],
    ["an empty user", "", "abc"],
    ["a missing proof", "octocat", undefined],
    ["a non-text user", 42, "abc"],
  ])("is no claim for %s", (_label, user, proof) => {
    expect(gistProofUrl(user, proof)).toBeUndefined();
  });

  it("links the profile under github.com with the same rule", () => {
    expect(githubProfileUrl("octo cat")).toBe("https://github.com/octo%20cat");
    expect(githubProfileUrl("../settings")).toBeUndefined();
  });
});

describe("isProofFor", () => {
  const pubkey = getPublicKey(new Uint8Array(32).fill(3));
  const other = getPublicKey(new Uint8Array(32).fill(4));
  const text = (key: string) => `Verifying that I control the following Nostr public key: ${nip19.npubEncode(key)}`;

  it.each([
    [text(pubkey), true],
    [`\n  ${text(pubkey)}  \n`, true],
    [text(other), false],
    [text(pubkey) + " and more", false],
    [`Verifying that I control the following Nostr public key: ${pubkey}`, false],
  ])("%j -> %s", (gist, holds) => {
    expect(isProofFor(gist, pubkey)).toBe(holds);
  });
});
