#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace bantrel::desktop {

// Whether GL on this machine can only be drawn in software: no GPU render node
// under `dri_dir`, or Mesa told to draw in software (`libgl_always_software`,
// the LIBGL_ALWAYS_SOFTWARE value, may be null).
bool gl_draws_in_software(const std::string& dri_dir, const char* libgl_always_software);

// Without a GPU, compositing the page through GL only adds a software
// rasterizer's cost (some 70 MiB in the web process, and its start-up) to a
// single page that paints fine on the CPU; with one, WebKit keeps its default.
void choose_drawing(WebKitWebView* view);

}  // namespace bantrel::desktop
