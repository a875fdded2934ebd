// A web process that ends under the page (it crashed, or exceeded its memory
// limit) would leave the window blank. The page is reloaded instead and then
// shows a notice saying what happened; after too many crashes in a row (see
// CrashGuard) a built-in page says so and offers to reload.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "webkitgtk/glib_handles.hpp"
#include "window/crash_guard.hpp"

namespace bantrel::desktop {

// What the user is told, and the id of the element that tells it.
namespace crash_notice {
inline constexpr const char* element_id = "bantrel-shell-notice";
inline constexpr const char* crashed = "The page stopped unexpectedly and has been reloaded.";
inline constexpr const char* out_of_memory = "The page ran out of memory and has been reloaded.";
inline constexpr const char* reload_button_id = "bantrel-reload";
}  // namespace crash_notice

class CrashRecovery {
public:
    // `start_address`: where the built-in page's reload button leads.
    CrashRecovery(std::string start_address, CrashGuard guard = CrashGuard());
    CrashRecovery(const CrashRecovery&) = delete;
    CrashRecovery& operator=(const CrashRecovery&) = delete;

    // Watches `view` from now on, while this object lives.
    void watch(WebKitWebView* view);

    // The built-in page shown once the guard stops reloading.
    std::string stopped_page() const;

private:
    static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

    enum class State { showing_page, reloading, stopped };

    std::string start_address_;
    CrashGuard guard_;
    State state_ = State::showing_page;
    const char* pending_notice_ = nullptr;  // shown once the reload has finished
    bool loading_stopped_page_ = false;
    std::vector<SignalConnection> connections_;
};

}  // namespace bantrel::desktop
