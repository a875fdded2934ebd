// The page's zoom levels: the steps a browser offers, from a quarter to five
// times the normal size.
#pragma once

namespace bantrel::desktop {

inline constexpr double kNormalZoom = 1.0;
inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 5.0;

// The next step above / below `level` (the same level at either end).
double zoom_in(double level);
double zoom_out(double level);

// `level` within [kMinZoom, kMaxZoom]; the normal size when it is not a number.
double clamp_zoom(double level);

}  // namespace bantrel::desktop
