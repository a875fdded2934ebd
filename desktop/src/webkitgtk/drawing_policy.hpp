#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace bantrel::desktop {

// Whether GL on this machine can only be drawn in software: no GPU render node
// under `dri_dir`, or Mesa told to draw in software (`libgl_always_software`,
// the LIBGL_ALWAYS_SOFTWARE value, may be null).
bool gl_draws_in_software(const std::string& dri_dir, const char* libgl_always_software);

// What GDK_GL becomes where GL draws only in software: "disable", unless the
// user set it (`gdk_gl`, may be null); null to leave it as it is.
const char* gtk_gl_setting(bool software, const char* gdk_gl);

// Where GL draws only in software, GTK's own GL (the GLX set-up, which loads
// the whole software rasterizer) serves nothing, as the page is drawn on the
// CPU: it is turned off before GTK starts, for WebKit's processes too, which
// inherit the setting. Returns whether it was, so that programs started for
// the user can be given their environment back.
bool keep_gtk_off_gl();

// Without a GPU, compositing the page through GL only adds a software
// rasterizer's cost (some 70 MiB in the web process, and its start-up) to a
// single page that paints fine on the CPU; with one, WebKit keeps its default.
void choose_drawing(WebKitWebView* view);

}  // namespace bantrel::desktop
