// The stored window state, as any file in its place may read: every text
// gives a state within the bounds, with a zoom the web view takes, and that
// state is stored and read back unchanged.
#include "state/window_state.hpp"

#include <bantrel/testing/fuzz.hpp>

#include <cmath>

#include "state/zoom.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace desktop = bantrel::desktop;
    using bantrel::fuzz::check;
    const desktop::WindowState defaults{.size = {800, 600}};
    const desktop::WindowBounds bounds{.minimum = {480, 360}, .maximum = {4000, 3000}};
    const auto state = desktop::read_window_state(bantrel::fuzz::text_of(data, size), defaults, bounds);
    check(state.size.width >= 480 && state.size.width <= 4000, "the width is within the bounds");
    check(state.size.height >= 360 && state.size.height <= 3000, "the height is within the bounds");
    check(std::isfinite(state.zoom) && state.zoom >= desktop::kMinZoom && state.zoom <= desktop::kMaxZoom,
          "the zoom is one the web view takes");
    check(desktop::read_window_state(desktop::write_window_state(state), defaults, bounds) == state,
          "the state is stored and read back unchanged");
    return 0;
}
