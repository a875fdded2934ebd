/*
 * Drives recovery as a small state machine fed by two signals of the web view. When the web
 * process ends, on_terminated asks the guard for permission, then either reloads the page with a
 * notice pending or loads the built-in page. on_load_changed completes the step: a finished reload
 * gets the notice as a script, and a load started from the built-in page resets the guard. Both
 * handlers share the state and flags, which are set before the load they describe begins.
 */
#include "webkitgtk/crash_recovery.hpp"

#include <nlohmann/json.hpp>

namespace bantrel::desktop {

namespace {

// A JSON string is also a JavaScript literal, so dump() supplies both the quotes and the escapes.
std::string js_string(const std::string& text) { return nlohmann::json(text).dump(); }

// A notice in the page's corner until dismissed; it lives outside the
// application's own elements, which know nothing of it.
std::string notice_script(const char* text) {
    // An earlier notice with the same id is removed first, so repeated crashes never stack
    // notices.
    return R"JS((function () {
  var old = document.getElementById()JS" +
           js_string(crash_notice::element_id) + R"JS();
  if (old) old.remove();
  var notice = document.createElement("div");
  notice.id = )JS" +
           js_string(crash_notice::element_id) + R"JS(;
  notice.setAttribute("role", "alert");
  notice.style.cssText = "position:fixed;left:50%;bottom:16px;transform:translateX(-50%);z-index:2147483647;" +
    "max-width:90%;padding:10px 14px;border-radius:8px;background:#1f2937;color:#f9fafb;" +
    "font:14px system-ui,sans-serif;box-shadow:0 4px 16px rgba(0,0,0,.3);display:flex;gap:12px;align-items:center";
  var text = document.createElement("span");
  text.textContent = )JS" +
           js_string(text) + R"JS(;
  var close = document.createElement("button");
  close.textContent = "Dismiss";
  close.style.cssText = "background:none;border:1px solid #9ca3af;border-radius:6px;color:inherit;padding:2px 8px;cursor:pointer";
  close.onclick = function () { notice.remove(); };
  notice.append(text, close);
  (document.body || document.documentElement).append(notice);
})();)JS";
}

}  // namespace

CrashRecovery::CrashRecovery(std::string start_address, CrashGuard guard)
    : start_address_(std::move(start_address)), guard_(std::move(guard)) {}

// The handlers get a bare `this`. connections_ is the last member declared, so it is destroyed
// first and disconnects them while the rest is still intact.
void CrashRecovery::watch(WebKitWebView* view) {
    connections_.emplace_back(view, "web-process-terminated", G_CALLBACK(on_terminated), this);
    connections_.emplace_back(view, "load-changed", G_CALLBACK(on_load_changed), this);
}

std::string CrashRecovery::stopped_page() const {
    const std::string text = "The page stopped unexpectedly " + std::to_string(guard_.limits().max_crashes) +
                             " times within a minute, so it was not reloaded again.";
    return R"HTML(<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Bantrel Desktop</title>
<style>
  :root { color-scheme: light dark; font: 15px system-ui, sans-serif; }
  body { display: flex; min-height: 90vh; align-items: center; justify-content: center; margin: 0; }
  main { max-width: 28em; text-align: center; }
  button { font: inherit; padding: 6px 16px; border-radius: 6px; cursor: pointer; }
</style></head><body><main>
<p id=")HTML" +
           std::string(crash_notice::element_id) + R"HTML(" role="alert">)HTML" + text + R"HTML(</p>
<button id=")HTML" +
           std::string(crash_notice::reload_button_id) + R"HTML(">Reload</button>
</main><script>
document.getElementById()HTML" +
           js_string(crash_notice::reload_button_id) + R"HTML().onclick = function () {
  location.replace()HTML" +
           js_string(start_address_) + R"HTML();
};
</script></body></html>)HTML";
}

void CrashRecovery::on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<CrashRecovery*>(data);
    // Ended on purpose by the program itself: nothing to recover. Nor is the
    // built-in page reloaded when even it ends, or that could loop too.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->state_ == State::stopped) return;
    // A crash during a reload comes through here too: it asks the guard again and replaces the
    // pending notice.
    if (self->guard_.may_reload_after_crash(CrashGuard::Clock::now())) {
        self->state_ = State::reloading;
        self->pending_notice_ =
            reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? crash_notice::out_of_memory : crash_notice::crashed;
        webkit_web_view_reload(view);
    } else {
        self->state_ = State::stopped;
        // Set before the load, so that the built-in page's own start is not taken for the user
        // asking again.
        self->loading_stopped_page_ = true;
        const std::string page = self->stopped_page();
        // The page is shown under the start address, though its content comes from the string.
        webkit_web_view_load_alternate_html(view, page.c_str(), self->start_address_.c_str(), nullptr);
    }
}

void CrashRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<CrashRecovery*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        // The first start after stopping is the built-in page itself and only uses up the flag;
        // the next one, such as its reload button, leaves the stopped state.
        if (self->loading_stopped_page_) {
            self->loading_stopped_page_ = false;
        } else if (self->state_ == State::stopped) {
            // The user asked for the page again: start counting afresh.
            self->guard_.reset();
            self->state_ = State::showing_page;
        }
        return;
    }
    if (event != WEBKIT_LOAD_FINISHED) return;
    // Once the built-in page has finished, any later start counts as the user's, even if no start
    // event had cleared the flag.
    if (self->state_ == State::stopped) self->loading_stopped_page_ = false;
    if (self->state_ != State::reloading) return;
    // Left before the script runs, so one crash gives one notice and later loads finish without
    // it.
    self->state_ = State::showing_page;
    const std::string script = notice_script(self->pending_notice_);
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace bantrel::desktop
