// The way back to the page: answers arrive from any thread and are handed to
// the page's reply functions on the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/invocation.hpp"

namespace bantrel::desktop {

// The reply of one posted message, with the script context its answer is
// made in. Main thread only: taken there, and answered or let go there.
class MessageReply {
public:
    MessageReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    MessageReply(MessageReply&& other) noexcept
        : reply_(std::exchange(other.reply_, nullptr)), context_(std::exchange(other.context_, nullptr)) {}
    MessageReply& operator=(MessageReply&&) = delete;
    MessageReply(const MessageReply&) = delete;
    MessageReply& operator=(const MessageReply&) = delete;
    ~MessageReply();

    // Answers with `text`, a string, or with null when there is none.
    void answer(const std::string* text);

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

class PageChannel : public std::enable_shared_from_this<PageChannel> {
public:
    // `view` must outlive the channel; both live on the main thread.
    explicit PageChannel(WebKitWebView* view) : view_(view) {}

    // A replier for one invocation, answered through `reply`. Its answer may
    // come from any thread; it reaches the page only while this channel lives.
    Replier replier(MessageReply reply, uint32_t callback_id, uint32_t error_id);

    // Main thread only.
    void deliver(MessageReply& reply, unsigned page, uint32_t id, const Json& value);
    void warn(std::string_view text);
    // Asks the page to refresh what it shows (the window's F5 and Ctrl+R).
    void request_refresh();
    // A new document replaced the page: answers still on their way belong to
    // one that is gone.
    void page_replaced() { ++page_; }

private:
    WebKitWebView* view_;
    unsigned page_ = 0;  // counts the documents shown, so answers know theirs
};

}  // namespace bantrel::desktop
