// The program with WebDriver automation allowed, for the end-to-end tests
// only: the same application, with WebKitWebDriver able to attach to its one
// web view, and the signer socket taken from BANTREL_SIGNER_SOCKET when set so
// that each test run has a signer of its own. Never installed.
#include <webkit2/webkit2.h>

#include <cstdlib>

#include "app/app.hpp"

namespace {

WebKitWebView* hand_out_view(WebKitAutomationSession*, gpointer view) {
    return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "bantrel-desktop");
    webkit_application_info_set_version(info, 0, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(hand_out_view), view);
}

}  // namespace

int main() {
    bantrel::desktop::AppVariant variant;
    variant.shell.controlled_by_automation = true;
    variant.shell.before_load = [](WebKitWebContext* context, WebKitWebView* view) {
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
    };
    if (const char* socket = std::getenv("BANTREL_SIGNER_SOCKET"); socket && *socket)
        variant.signer_socket_path = socket;
    return bantrel::desktop::run_app(variant);
}
