#include "state/zoom.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace bantrel::desktop {

namespace {

constexpr std::array kSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};
static_assert(kSteps.front() == kMinZoom && kSteps.back() == kMaxZoom);

// Levels this close count as the same step, so that a level read back from
// the web view with rounding noise still moves by exactly one step.
constexpr double kSameStep = 0.005;

}  // namespace

double clamp_zoom(double level) {
    if (!std::isfinite(level)) return kNormalZoom;
    return std::clamp(level, kMinZoom, kMaxZoom);
}

double zoom_in(double level) {
    level = clamp_zoom(level);
    for (double step : kSteps)
        if (step > level + kSameStep) return step;
    return kMaxZoom;
}

double zoom_out(double level) {
    level = clamp_zoom(level);
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step)
        if (*step < level - kSameStep) return *step;
    return kMinZoom;
}

}  // namespace bantrel::desktop
