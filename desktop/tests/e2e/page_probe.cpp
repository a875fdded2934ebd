/*
 * Drives a web view from a test's pipes: page events go out as text lines on standard output, and
 * script lines come in on standard input. The constructor ties both directions to the GLib main
 * loop, so nothing happens until that loop runs. A line read by on_input is handed to the page and
 * on_result prints its outcome later, so load and termination lines can appear in between.
 */
#include "page_probe.hpp"

#include <unistd.h>

#include <iostream>
#include <string>

namespace bantrel::desktop::test {

namespace {

// std::endl flushes each line, so a test reading a pipe sees it at once rather than when the
// buffer fills.
void say(const std::string& line) { std::cout << "probe: " << line << std::endl; }

const char* reason_name(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded-memory-limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "terminated-by-api";
    }
    // Reached for a reason the switch doesn't list.
    return "unknown";
}

}  // namespace

PageProbe::PageProbe(WebKitWebView* view) : view_(view), input_(g_io_channel_unix_new(STDIN_FILENO)) {
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), this);
    input_watch_ = g_io_add_watch(input_, GIOCondition(G_IO_IN | G_IO_HUP), on_input, this);
}

PageProbe::~PageProbe() {
    g_source_remove(input_watch_);
    g_io_channel_unref(input_);
}

void PageProbe::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) say(std::string("load-finished ") + webkit_web_view_get_uri(view));
}

void PageProbe::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
    say(std::string("web-process-terminated ") + reason_name(reason));
}

gboolean PageProbe::on_input(GIOChannel* channel, GIOCondition, gpointer data) {
    auto* self = static_cast<PageProbe*>(data);
    gchar* line = nullptr;
    // End of input or a read error ends the watch; page events are still printed.
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_free(line);
        return G_SOURCE_REMOVE;
    }
    webkit_web_view_call_async_javascript_function(self->view_, line, -1, nullptr, nullptr, nullptr, nullptr, on_result,
                                                   self);
    g_free(line);
    return G_SOURCE_CONTINUE;
}

void PageProbe::on_result(GObject* view, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (!value) {
        say(std::string("error ") + (error ? error->message : "no result"));
        if (error) g_error_free(error);
        return;
    }
    // A body that returns nothing gives undefined, printed as "result null".
    gchar* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
    say(std::string("result ") + (json ? json : "null"));
    g_free(json);
    g_object_unref(value);
}

}  // namespace bantrel::desktop::test
