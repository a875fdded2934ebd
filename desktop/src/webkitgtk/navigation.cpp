/*
 * Decides where the view's navigations and new-window requests end up. apply_to connects both
 * signals; on_decide_policy then uses or ignores a navigation by its address, and passes a
 * new-window address to the system's default handler if the link rule allows it.
 */
#include "webkitgtk/navigation.hpp"

#include <gio/gio.h>

namespace bantrel::desktop {

namespace {

std::string request_address(WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return address ? address : "";
}

// Null tells WebKit that no view was made, so script cannot open a window either.
GtkWidget* no_new_view(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

bool has_origin(std::string_view address, std::string_view origin) {
    if (!address.starts_with(origin)) return false;
    std::string_view rest = address.substr(origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

NavigationPolicy::NavigationPolicy(std::string origin, std::string_view outside_link_pattern)
    : origin_(std::move(origin)), links_(outside_link_pattern) {}

void NavigationPolicy::apply_to(WebKitWebView* view) {
    connections_.emplace_back(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
    connections_.emplace_back(view, "create", G_CALLBACK(no_new_view), nullptr);
}

// Inside the view, only the page's own addresses (and blank frames).
bool NavigationPolicy::may_show(std::string_view address) const {
    return has_origin(address, origin_) || address == "about:blank" || address == "about:srcdoc";
}

void NavigationPolicy::open_outside(const std::string& address) const {
    auto launch = adopt_object(g_app_launch_context_new());
    // Changes only the environment of the launched program, not this process's own.
    for (const std::string& variable : launch_unset_) g_app_launch_context_unsetenv(launch.get(), variable.c_str());
    // With no callback given, a failed launch goes unreported.
    g_app_info_launch_default_for_uri_async(address.c_str(), launch.get(), nullptr, nullptr, nullptr);
}

gboolean NavigationPolicy::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type, gpointer self) {
    const auto& policy = *static_cast<const NavigationPolicy*>(self);
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            std::string address = request_address(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            if (policy.may_show(address))
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            // TRUE marks the decision as handled, so WebKit does not apply its default as well.
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            std::string address = request_address(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            // Ignored whatever the link rule says, as the view itself never opens the window.
            webkit_policy_decision_ignore(decision);
            if (policy.links_.allows(address)) policy.open_outside(address);
            return TRUE;
        }
        // Other kinds, such as response decisions, are left to WebKit's default.
        default: return FALSE;
    }
}

}  // namespace bantrel::desktop
