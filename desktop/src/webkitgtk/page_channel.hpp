// The way back to the page: answers arrive from any thread and are handed to
// the page's reply functions on the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>

#include "bridge/invocation.hpp"

namespace bantrel::desktop {

class PageChannel : public std::enable_shared_from_this<PageChannel> {
public:
    // `view` must outlive the channel; both live on the main thread.
    explicit PageChannel(WebKitWebView* view) : view_(view) {}

    // A replier for the reply ids of one invocation. Its answer may come
    // from any thread; it reaches the page only while this channel lives.
    Replier replier(uint32_t callback_id, uint32_t error_id);

    // Main thread only.
    void deliver(uint32_t id, const Json& value);
    void warn(std::string_view text);

private:
    WebKitWebView* view_;
};

}  // namespace bantrel::desktop
