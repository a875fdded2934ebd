// The program with WebDriver automation allowed, for the end-to-end tests
// only: the same application, with WebKitWebDriver able to attach to its one
// web view (or, with BANTREL_DESKTOP_PROBE set, driven over its standard
// streams: see page_probe.hpp), and the signer socket taken from
// BANTREL_SIGNER_SOCKET when set so that each test run has a signer of its
// own. To reach the Lightning test service it may also be given that
// service's CONNECT proxy (BANTREL_AUTOMATION_PROXY) and its throw-away server
// certificate (BANTREL_AUTOMATION_TLS_CERT, trusted for
// BANTREL_AUTOMATION_TLS_HOST alone). Never installed.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/app.hpp"
#include "page_probe.hpp"

namespace {

WebKitWebView* hand_out_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "bantrel-desktop");
    webkit_application_info_set_version(info, 0, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(hand_out_view), view);
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Every request goes through the test proxy but those to this machine, so the
// test relay on 127.0.0.1 is reached directly.
void use_test_proxy(WebKitWebContext* context, const char* proxy) {
    const char* const direct[] = {"localhost", "127.0.0.1", "::1", nullptr};
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy, direct);
    webkit_website_data_manager_set_network_proxy_settings(webkit_web_context_get_website_data_manager(context),
                                                           WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

// The test service's certificate is accepted for its host name, and nowhere else.
bool trust_test_certificate(WebKitWebContext* context, const char* path, const char* host) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(path, &error);
    if (!certificate) {
        std::fprintf(stderr, "bantrel-desktop-automation: cannot read %s: %s\n", path, error->message);
        g_error_free(error);
        return false;
    }
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, host);
    g_object_unref(certificate);
    return true;
}

void use_test_network(WebKitWebContext* context) {
    if (const char* proxy = environment("BANTREL_AUTOMATION_PROXY")) use_test_proxy(context, proxy);
    const char* certificate = environment("BANTREL_AUTOMATION_TLS_CERT");
    const char* host = environment("BANTREL_AUTOMATION_TLS_HOST");
    if (certificate && host && !trust_test_certificate(context, certificate, host)) std::exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto answered = bantrel::desktop::answer_command_line(argc, argv)) return *answered;
    bantrel::desktop::AppVariant variant;
    std::unique_ptr<bantrel::desktop::test::PageProbe> probe;
    if (environment("BANTREL_DESKTOP_PROBE")) {
        variant.shell.before_load = [&probe](WebKitWebContext*, WebKitWebView* view) {
            probe = std::make_unique<bantrel::desktop::test::PageProbe>(view);
        };
    } else {
        variant.shell.controlled_by_automation = true;
        variant.shell.before_load = [](WebKitWebContext* context, WebKitWebView* view) {
            webkit_web_context_set_automation_allowed(context, TRUE);
            use_test_network(context);
            g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
        };
    }
    if (const char* socket = environment("BANTREL_SIGNER_SOCKET")) variant.signer_socket_path = socket;
    return bantrel::desktop::run_app(variant);
}
