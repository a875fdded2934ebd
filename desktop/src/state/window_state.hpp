// What the window remembers between runs: its size, whether it was maximised
// and the page's zoom, and the small JSON text that stores them.
#pragma once

#include <string>
#include <string_view>

namespace bantrel::desktop {

struct WindowSize {
    int width;
    int height;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct WindowState {
    WindowSize size;  // the size when not maximised, logical pixels
    bool maximized = false;
    double zoom = 1.0;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// The sizes a remembered window may take: below the minimum the page is
// unusable, past the maximum the number can only be damage.
struct WindowBounds {
    WindowSize minimum;
    WindowSize maximum{16384, 16384};
};

// A file larger than this is not a window state; it is not read at all.
inline constexpr std::size_t kMaxWindowStateBytes = 4096;

// The state a stored text describes. Whatever is missing, of the wrong type
// or not a number falls back to `defaults` member by member, and a size or
// zoom out of range is brought into it: any text, however damaged, gives a
// usable window.
WindowState read_window_state(std::string_view text, const WindowState& defaults, const WindowBounds& bounds);

// The stored form of `state`.
std::string write_window_state(const WindowState& state);

}  // namespace bantrel::desktop
