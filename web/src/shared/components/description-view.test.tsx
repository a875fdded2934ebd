import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import type { NostrEvent } from "nostr-tools";
import { DescriptionView } from "./description-view";
import { isOutsideUrl, safeMarkdownUrl } from "./markdown-url";

afterEach(cleanup);

function bountyWith(content: string): NostrEvent {
  return { id: "0".repeat(64), pubkey: "1".repeat(64), created_at: 1, kind: 30050, tags: [], content, sig: "" };
}

describe("safeMarkdownUrl", () => {
  it.each([
    ["javascript:alert(1)", ""],
    ["JaVaScRiPt:alert(1)", ""],
    ["data:text/html,<script>x</script>", ""],
    ["vbscript:msgbox", ""],
    [" javascript:alert(1)", ""],
    ["relative/page", "relative/page"],
    ["/a:b", "/a:b"],
    ["#x:y", "#x:y"],
    ["?q=a:b", "?q=a:b"],
    ["mailto:someone@example.com", "mailto:someone@example.com"],
    ["https://example.com/a", "https://example.com/a"],
    ["HTTP://example.com", "HTTP://example.com"],
    ["irc://irc.example.net/chan", "irc://irc.example.net/chan"],
    ["ircs://irc.example.net", "ircs://irc.example.net"],
    ["xmpp:user@example.com", "xmpp:user@example.com"],
    ["ftp://example.com", ""],
  ])("%s -> '%s'", (value, kept) => {
    expect(safeMarkdownUrl(value)).toBe(kept);
  });
});

describe("isOutsideUrl", () => {
  it.each([
    ["https://example.com", true],
    ["mailto:someone@example.com", true],
    // Host-relative addresses leave the application as well.
    ["//evil.example/page", true],
    ["/\\evil.example/page", true],
    ["\\\\evil.example", true],
    ["/\t/evil.example", true],
    ["/u/npub1abc", false],
    ["#section", false],
    ["notes/page", false],
    [undefined, false],
  ])("%s -> %s", (value, outside) => {
    expect(isOutsideUrl(value)).toBe(outside);
  });
});

describe("DescriptionView", () => {
  it("shows raw HTML as literal text and creates no element from it", () => {
    const html = '<script>window.hit=1</script> and <img src=x onerror="window.hit=1"> <b>bold</b>';
    const { container } = render(<DescriptionView bounty={bountyWith(`Intro\n\n${html}\n\ninline <i>tag</i> here`)} />);
    expect(container.querySelector("script, img, b, i")).toBeNull();
    expect(container.textContent).toContain("<script>window.hit=1</script>");
    expect(container.textContent).toContain('<img src=x onerror="window.hit=1">');
    expect(container.textContent).toContain("inline <i>tag</i> here");
  });

  it("renders CommonMark and empties unsafe link and image targets", () => {
    const { container } = render(
      <DescriptionView
        bounty={bountyWith(
          "# Title\n\n[bad](javascript:alert(1)) [good](https://example.com) ![pic](data:image/png;base64,AA)\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n~~gone~~",
        )}
      />,
    );
    expect(container.querySelector("h1")?.textContent).toBe("Title");
    const links = [...container.querySelectorAll("a")].map((a) => [
      a.textContent,
      a.getAttribute("href"),
      a.getAttribute("target"),
    ]);
    expect(links).toEqual([
      ["bad", "", null],
      ["good", "https://example.com", "_blank"],
    ]);
    expect(container.querySelector("img")?.getAttribute("src") ?? "").toBe("");
    // No extensions: neither tables nor strikethrough are built.
    expect(container.querySelector("table, del")).toBeNull();
  });
});
