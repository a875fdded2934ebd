// A way into the page that outlives its web process, for the tests that end
// that process: WebDriver drops its session with the page. With
// BANTREL_DESKTOP_PROBE set, the automation build is driven over its standard
// streams instead. It prints one line per event ("probe: load-finished
// <address>", "probe: web-process-terminated <reason>") and runs each line of
// standard input as the body of an async function in the page, printing
// "probe: result <JSON>" or "probe: error <text>".
#pragma once

#include <webkit2/webkit2.h>

namespace bantrel::desktop::test {

class PageProbe {
public:
    explicit PageProbe(WebKitWebView* view);
    PageProbe(const PageProbe&) = delete;
    PageProbe& operator=(const PageProbe&) = delete;
    ~PageProbe();

private:
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean on_input(GIOChannel* channel, GIOCondition condition, gpointer self);
    static void on_result(GObject* view, GAsyncResult* result, gpointer self);

    WebKitWebView* view_;
    GIOChannel* input_;
    guint input_watch_;
};

}  // namespace bantrel::desktop::test
