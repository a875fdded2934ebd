// The page's way in: an invoke entry point, defined before any page script
// runs, whose messages become invocations handed to the dispatch on the main
// thread. Their answers go back through a PageChannel.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include <bantrel/result.hpp>

#include "bridge/invocation.hpp"
#include "webkitgtk/glib_handles.hpp"
#include "webkitgtk/page_channel.hpp"

namespace bantrel::desktop {

// Receives every invocation of the page, on the main thread.
using Dispatch = std::function<void(Invocation)>;

class PageBridge {
public:
    // Only a page served from `origin` may invoke.
    PageBridge(std::string origin, Dispatch dispatch);
    PageBridge(const PageBridge&) = delete;
    PageBridge& operator=(const PageBridge&) = delete;

    // Adds the entry point's script and message handler to `content`, which
    // the web view is then made with.
    Result<Ok, std::string> install(WebKitUserContentManager* content);
    // The web view whose page invokes and receives the answers.
    void connect(WebKitWebView* view);
    // Asks the page to refresh what it shows; nothing before `connect`.
    void request_refresh();

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    void receive(JSCValue* value, MessageReply reply);

    std::string origin_;
    Dispatch dispatch_;
    WebKitWebView* view_ = nullptr;
    std::shared_ptr<PageChannel> channel_;
    SignalConnection message_connection_;
    SignalConnection load_connection_;
};

}  // namespace bantrel::desktop
