// Whether this machine's GL can only draw in software, and what the window's
// process changes then: decisions only, taken before GTK starts and applied
// by the WebKitGTK layer.
#pragma once

#include <string>

namespace bantrel::desktop {

// Whether GL on this machine can only be drawn in software: no GPU render node
// under `dri_dir`, or Mesa told to draw in software (`libgl_always_software`,
// the LIBGL_ALWAYS_SOFTWARE value, may be null).
bool gl_draws_in_software(const std::string& dri_dir, const char* libgl_always_software);

// What the window's process changes where GL draws only in software, before
// GTK starts: GDK_GL ("disable", or null to leave it), and whether EGL shows
// no vendor while WebKit makes its context.
struct SoftwareGlPlan {
    const char* gdk_gl = nullptr;
    bool hide_egl = false;
};

// `webkit_known`: a WebKitGTK whose window process was seen to draw the page
// without any GL of its own. `gdk_gl` and `egl_vendor_files` are the user's
// GDK_GL and __EGL_VENDOR_LIBRARY_FILENAMES (may be null): a user who set
// either chose their own GL set-up, and it is left alone.
SoftwareGlPlan software_gl_plan(bool software, bool webkit_known, const char* gdk_gl, const char* egl_vendor_files);

}  // namespace bantrel::desktop
