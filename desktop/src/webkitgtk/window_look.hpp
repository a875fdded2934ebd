// How the window looks before and around the page: its background colour,
// painted before the page draws so that starting shows no white flash, and
// its icon, carried in the executable so that it shows wherever the program
// runs from.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "assets/asset_table.hpp"
#include "window/window_config.hpp"

namespace bantrel::desktop {

// Paints `window` and `view` (before its page draws) in `colour`.
void paint_background(GtkWidget* window, WebKitWebView* view, const Rgb& colour);

// Gives `window`, and any window after it, the PNG images of `icons` as its
// icon in every size they come in. Images that do not decode are skipped.
void set_window_icons(GtkWindow* window, const AssetTable& icons);

}  // namespace bantrel::desktop
