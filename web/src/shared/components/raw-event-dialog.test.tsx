import { afterEach, describe, expect, it, vi } from "vitest";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { RawEventDialog } from "./raw-event-dialog";

const toast = vi.hoisted(() => Object.assign(vi.fn(), { error: vi.fn() }));
vi.mock("@/shared/ui/sonner", () => ({ toast }));

const event = {
  id: "1".repeat(64),
  pubkey: "2".repeat(64),
  created_at: 1,
  kind: 30050,
  tags: [],
  content: "x",
  sig: "3".repeat(128),
};

function stubClipboard(writeText: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
}

afterEach(() => vi.clearAllMocks());

describe("RawEventDialog copy", () => {
  it("copies the indented JSON and says so", async () => {
    const writeText = vi.fn(async () => {});
    stubClipboard(writeText);
    render(<RawEventDialog open setOpen={() => {}} event={event} />);
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await waitFor(() => expect(toast).toHaveBeenCalledWith("Event Copied!", expect.anything()));
    expect(writeText).toHaveBeenCalledWith(JSON.stringify(event, null, 2));
    expect(toast.error).not.toHaveBeenCalled();
  });

  it("reports a refused clipboard instead of claiming the copy", async () => {
    stubClipboard(async () => {
      throw new DOMException("denied", "NotAllowedError");
    });
    render(<RawEventDialog open setOpen={() => {}} event={event} />);
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Copy Failed", expect.anything()));
    expect(toast).not.toHaveBeenCalled();
  });
});
