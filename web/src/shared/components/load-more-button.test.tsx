import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { LIST_CAP, LoadMoreButton } from "./load-more-button";

afterEach(cleanup);

describe("LoadMoreButton", () => {
  it.each([
    { postsLength: 0, loading: true, label: "loading...", enabled: false },
    { postsLength: LIST_CAP, loading: true, label: "loading...", enabled: false },
    { postsLength: 0, loading: false, label: "more", enabled: true },
    { postsLength: LIST_CAP - 1, loading: false, label: "more", enabled: true },
    { postsLength: LIST_CAP, loading: false, label: "go outside", enabled: false },
    { postsLength: LIST_CAP + 7, loading: false, label: "go outside", enabled: false },
  ])("$postsLength items, busy $loading: '$label'", ({ postsLength, loading, label, enabled }) => {
    const loadFn = vi.fn();
    render(<LoadMoreButton postsLength={postsLength} loadFn={loadFn} loading={loading} />);
    const button = screen.getByRole("button");
    expect(button.textContent).toBe(label);
    fireEvent.click(button);
    expect(loadFn).toHaveBeenCalledTimes(enabled ? 1 : 0);
  });
});
