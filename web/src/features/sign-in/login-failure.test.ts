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

  it("names an unknown reason in the description", () => {
    expect(describeLoginFailure("SocketError").description).toContain("SocketError");
  });
});
