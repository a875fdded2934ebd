#include "webkitgtk/drawing_policy.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace bantrel::desktop {

namespace {

bool has_render_node(const std::string& dri_dir) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(dri_dir, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

// Mesa reads the variable as a boolean: "0" and "false" (any case) are off.
bool mesa_told_software(const char* value) {
    if (!value || !*value) return false;
    const std::string_view text(value);
    return text != "0" && g_ascii_strcasecmp(value, "false") != 0;
}

}  // namespace

bool gl_draws_in_software(const std::string& dri_dir, const char* libgl_always_software) {
    return mesa_told_software(libgl_always_software) || !has_render_node(dri_dir);
}

SoftwareGlPlan software_gl_plan(bool software, bool webkit_known, const char* gdk_gl,
                                const char* egl_vendor_files) {
    if (!software || !webkit_known || gdk_gl || egl_vendor_files) return {};
    return {.gdk_gl = "disable", .hide_egl = true};
}

namespace {

constexpr const char* kEglVendorFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";

// Seen with 2.50: its window process draws the page without GL when told
// never to composite with it. Another version might need EGL there and end
// the program without it, so it keeps WebKit's own set-up.
bool webkit_known() { return webkit_get_major_version() == 2 && webkit_get_minor_version() == 50; }

}  // namespace

SoftwareGlSetUp::SoftwareGlSetUp()
    : software_(gl_draws_in_software("/dev/dri", g_getenv("LIBGL_ALWAYS_SOFTWARE"))) {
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

void choose_drawing(WebKitWebView* view, bool software) {
    if (!software) return;
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace bantrel::desktop
