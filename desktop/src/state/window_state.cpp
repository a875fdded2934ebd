/*
 * Converts the window's size, maximized flag and zoom to and from JSON text. Reading has no error
 * result: unusable text gives the defaults, and an unusable member falls back by itself while the
 * others are kept. Writing stores the values as given, and limits are applied on reading.
 */
#include "state/window_state.hpp"

#include <bantrel/json/read.hpp>

#include <algorithm>
#include <cmath>

#include "state/zoom.hpp"

namespace bantrel::desktop {

namespace {

using bantrel::json::Json;

// The stored text's member names.
constexpr const char* kWidth = "width";
constexpr const char* kHeight = "height";
constexpr const char* kMaximized = "maximized";
constexpr const char* kZoom = "zoom";

// A number member, or nothing when it is absent or not a finite number.
std::optional<double> number_member(const Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Clamped while still a double, because converting an out-of-range double to int is undefined:
// 1e300 becomes the maximum, and 799.6 rounds to 800 if the bounds allow it. The minimum must not
// exceed the maximum.
int length_member(const Json& object, const char* name, int fallback, int minimum, int maximum) {
    const double value = number_member(object, name).value_or(fallback);
    return static_cast<int>(std::clamp(std::round(value), double(minimum), double(maximum)));
}

WindowState clamped(WindowState state, const WindowBounds& bounds) {
    state.size.width = std::clamp(state.size.width, bounds.minimum.width, bounds.maximum.width);
    state.size.height = std::clamp(state.size.height, bounds.minimum.height, bounds.maximum.height);
    state.zoom = clamp_zoom(state.zoom);
    return state;
}

}  // namespace

WindowState read_window_state(std::string_view text, const WindowState& defaults, const WindowBounds& bounds) {
    // The defaults are clamped too, so a fallback also respects the bounds, which may be narrower
    // than the defaults.
    const WindowState fallback = clamped(defaults, bounds);
    // Tested before parsing, so oversized text costs no parsing work.
    if (text.size() > kMaxWindowStateBytes) return fallback;
    auto parsed = bantrel::json::read(text, {.max_depth = 4});
    if (!parsed || !parsed->is_object()) return fallback;
    const Json& object = *parsed;

    WindowState state = fallback;
    state.size.width = length_member(object, kWidth, fallback.size.width, bounds.minimum.width, bounds.maximum.width);
    state.size.height =
        length_member(object, kHeight, fallback.size.height, bounds.minimum.height, bounds.maximum.height);
    // Takes a real boolean; 1 or "true" leaves the default in place.
    if (auto maximized = object.find(kMaximized); maximized != object.end() && maximized->is_boolean())
        state.maximized = maximized->get<bool>();
    // A missing, non-numeric or non-finite zoom takes the fallback, and a number outside the range
    // goes through clamp_zoom.
    state.zoom = clamp_zoom(number_member(object, kZoom).value_or(fallback.zoom));
    return state;
}

std::string write_window_state(const WindowState& state) {
    Json object = Json::object();
    object[kWidth] = state.size.width;
    object[kHeight] = state.size.height;
    object[kMaximized] = state.maximized;
    object[kZoom] = state.zoom;
    return object.dump(2) + "\n";
}

}  // namespace bantrel::desktop
