/*
 * Works out whether GL runs on the CPU, from an environment value and the render nodes present,
 * and which environment changes follow. Nothing is changed here: the caller applies the plan.
 */
#include "window/software_gl.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace bantrel::desktop {

namespace {

bool has_render_node(const std::string& dri_dir) {
    std::error_code error;
    // A missing or unreadable folder sets the error instead of throwing and counts as having no
    // render node.
    for (std::filesystem::directory_iterator it(dri_dir, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Mesa reads the variable as a boolean: "0" and "false" (any case) are off.
bool mesa_told_software(const char* value) {
    if (!value || !*value) return false;
    const std::string_view text(value);
    return text != "0" && !equals_ignoring_ascii_case(text, "false");
}

}  // namespace

bool gl_draws_in_software(const std::string& dri_dir, const char* libgl_always_software) {
    return mesa_told_software(libgl_always_software) || !has_render_node(dri_dir);
}

SoftwareGlPlan software_gl_plan(bool software, bool webkit_known, const char* gdk_gl, const char* egl_vendor_files) {
    // Only a null pointer means unset, so a variable the user set, even to an empty text, leaves
    // the whole set-up alone.
    if (!software || !webkit_known || gdk_gl || egl_vendor_files) return {};
    return {.gdk_gl = "disable", .hide_egl = true};
}

}  // namespace bantrel::desktop
