// How WebKit draws the page.
#pragma once

#include <webkit2/webkit2.h>

namespace bantrel::desktop {

// Without a GPU, compositing the page through GL only adds a software
// rasterizer's cost (some 70 MiB in the web process, and its start-up) to a
// single page that paints fine on the CPU; with one (`software` false),
// WebKit keeps its default.
void choose_drawing(WebKitWebView* view, bool software);

}  // namespace bantrel::desktop
