import { describe, expect, it } from "vitest";
import { describeLoginFailure } from "./login-failure";

describe("describeLoginFailure", () => {
  it.each([
    ["the desktop shell is not available", "Not running in the desktop app"],
    ["UdsClientError(ServerNotRunning)", "Signer not running"],
    ["ServerError(Rejected)", "Sign-in refused"],
    ["MalformedResponse", "Unexpected answer from the signer"],
    ["ProtocolError", "Unexpected answer from the signer"],
    [new Error("the signer did not answer with an npub"), "Unexpected answer from the signer"],
    ["ServerError(InternalError)", "Signer error"],
    ["UdsClientError(UdsSocketError)", "Connection to the signer failed"],
    ["SocketError", "Sign-in failed"],
    [undefined, "Sign-in failed"],
  ])("%s gives %s", (reason, title) => {
    expect(describeLoginFailure(reason).title).toBe(title);
  });

  it("asks for the signer's start-up help only when nothing listens on its socket", () => {
    expect(describeLoginFailure("login: UdsClientError(ServerNotRunning)").noSigner).toBe(true);
    for (const reason of [
      "login: UdsClientError(UdsSocketError)",
      "login: ServerError(Rejected)",
      "login: ServerError(InternalError)",
      "the desktop shell is not available",
      new Error("the signer did not answer with an npub"),
      undefined,
    ]) {
      expect(describeLoginFailure(reason).noSigner ?? false).toBe(false);
    }
  });

  it("names an unknown reason in the description", () => {
    expect(describeLoginFailure("SocketError").description).toContain("SocketError");
  });
});
