// Where the web view may go: inside it, only the page's own addresses. A link
// the page opens in a new window never makes a second window; when the link
// rule allows it, it goes to the system's default handler instead.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

#include "webkitgtk/glib_handles.hpp"
#include "window/link_rule.hpp"

namespace bantrel::desktop {

// Whether `address` lies under `origin` (a scheme and host, no path).
bool has_origin(std::string_view address, std::string_view origin);

class NavigationPolicy {
public:
    // `origin`: where the page is served from.
    NavigationPolicy(std::string origin, std::string_view outside_link_pattern);
    NavigationPolicy(const NavigationPolicy&) = delete;
    NavigationPolicy& operator=(const NavigationPolicy&) = delete;

    // Decides every navigation of `view` from now on, while this policy lives.
    void apply_to(WebKitWebView* view);
    // Programs started for outside links run without `variable`, a setting
    // of this program's own rather than the user's.
    void launch_without(std::string variable) { launch_unset_.push_back(std::move(variable)); }

private:
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    bool may_show(std::string_view address) const;
    void open_outside(const std::string& address) const;

    std::string origin_;
    OutsideLinkRule links_;
    std::vector<std::string> launch_unset_;
    std::vector<SignalConnection> connections_;
};

}  // namespace bantrel::desktop
