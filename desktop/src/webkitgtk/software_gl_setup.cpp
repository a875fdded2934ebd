#include "webkitgtk/software_gl_setup.hpp"

#include <webkit2/webkit2.h>

#include "window/software_gl.hpp"

namespace bantrel::desktop {

namespace {

constexpr const char* kEglVendorFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";

// Seen with 2.50: its window process draws the page without GL when told
// never to composite with it. Another version might need EGL there and end
// the program without it, so it keeps WebKit's own set-up.
bool webkit_known() { return webkit_get_major_version() == 2 && webkit_get_minor_version() == 50; }

}  // namespace

SoftwareGlSetUp::SoftwareGlSetUp() : software_(gl_draws_in_software("/dev/dri", g_getenv("LIBGL_ALWAYS_SOFTWARE"))) {
    const SoftwareGlPlan plan =
        software_gl_plan(software_, webkit_known(), g_getenv("GDK_GL"), g_getenv(kEglVendorFiles));
    if (plan.gdk_gl) gtk_gl_off_ = g_setenv("GDK_GL", plan.gdk_gl, TRUE);
    // An empty list of vendor files: libglvnd finds no EGL at all.
    if (plan.hide_egl) egl_hidden_ = g_setenv(kEglVendorFiles, "", TRUE);
}

void SoftwareGlSetUp::give_back_egl() {
    if (egl_hidden_) g_unsetenv(kEglVendorFiles);
    egl_hidden_ = false;
}

}  // namespace bantrel::desktop
