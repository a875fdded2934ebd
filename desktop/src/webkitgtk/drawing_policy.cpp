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

const char* gtk_gl_setting(bool software, const char* gdk_gl) {
    return software && !gdk_gl ? "disable" : nullptr;
}

bool keep_gtk_off_gl() {
    const bool software = gl_draws_in_software("/dev/dri", g_getenv("LIBGL_ALWAYS_SOFTWARE"));
    const char* setting = gtk_gl_setting(software, g_getenv("GDK_GL"));
    return setting && g_setenv("GDK_GL", setting, FALSE);
}

void choose_drawing(WebKitWebView* view) {
    if (!gl_draws_in_software("/dev/dri", g_getenv("LIBGL_ALWAYS_SOFTWARE"))) return;
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace bantrel::desktop
