/*
 * Turns hardware acceleration off in the view's settings when software drawing is asked for, and
 * otherwise changes nothing.
 */
#include "webkitgtk/drawing_policy.hpp"

namespace bantrel::desktop {

void choose_drawing(WebKitWebView* view, bool software) {
    if (!software) return;
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace bantrel::desktop
