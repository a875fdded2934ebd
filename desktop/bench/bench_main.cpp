// The program with one addition for measuring start-up: when the page's own
// script first draws into #root, it prints "page-script-ran" on standard
// output. Built for bench/bench.sh only; never installed.
#include <webkit2/webkit2.h>

#include <cstdio>

#include "app/app.hpp"

namespace {

constexpr const char* kWatch = R"JS(
new MutationObserver(function (changes, observer) {
  var root = document.getElementById("root");
  if (root && root.childElementCount > 0) {
    observer.disconnect();
    window.webkit.messageHandlers.benchmark.postMessage("ran");
  }
}).observe(document, { childList: true, subtree: true });)JS";

void on_ran(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
    std::puts("page-script-ran");
    std::fflush(stdout);
}

}  // namespace

int main() {
    bantrel::desktop::AppVariant variant;
    variant.shell.before_load = [](WebKitWebContext*, WebKitWebView* view) {
        WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
        g_signal_connect(content, "script-message-received::benchmark", G_CALLBACK(on_ran), nullptr);
        webkit_user_content_manager_register_script_message_handler(content, "benchmark");
        WebKitUserScript* script =
            webkit_user_script_new(kWatch, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    };
    return bantrel::desktop::run_app(variant);
}
