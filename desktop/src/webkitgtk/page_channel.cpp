#include "webkitgtk/page_channel.hpp"

#include <glib.h>

namespace bantrel::desktop {

MessageReply::~MessageReply() {
    // A reply let go unanswered settles the page's promise with nothing.
    if (reply_) webkit_script_message_reply_unref(reply_);
    if (context_) g_object_unref(context_);
}

void MessageReply::answer(const std::string* text) {
    if (!reply_) return;
    // JSON text holds no NUL, so the C string is the whole of it.
    JSCValue* value = text ? jsc_value_new_string(context_, text->c_str()) : jsc_value_new_null(context_);
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
    webkit_script_message_reply_unref(std::exchange(reply_, nullptr));
}

namespace {

struct Delivery {
    std::weak_ptr<PageChannel> channel;
    MessageReply reply;
    unsigned page;
    uint32_t id;
    Json value;
};

gboolean run_delivery(gpointer data) {
    auto* delivery = static_cast<Delivery*>(data);
    if (auto channel = delivery->channel.lock())
        channel->deliver(delivery->reply, delivery->page, delivery->id, delivery->value);
    return G_SOURCE_REMOVE;
}

// Runs on the main thread, as the source is dispatched or dropped there.
void free_delivery(gpointer data) { delete static_cast<Delivery*>(data); }

}  // namespace

Replier PageChannel::replier(MessageReply reply, uint32_t callback_id, uint32_t error_id) {
    auto pending = std::make_shared<MessageReply>(std::move(reply));
    return Replier([channel = weak_from_this(), pending = std::move(pending), page = page_, callback_id,
                    error_id](Answer answer) mutable {
        auto delivery = std::make_unique<Delivery>(Delivery{
            channel, std::move(*pending), page, answer.success ? callback_id : error_id, std::move(answer.value)});
        // Runs at once when called on the main thread, else from its loop.
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_delivery, delivery.release(), free_delivery);
    });
}

void PageChannel::deliver(MessageReply& reply, unsigned page, uint32_t id, const Json& value) {
    if (page == page_) {
        // The entry point's own reply: one message back, no script to compile.
        const std::string text = reply_text(id, value);
        reply.answer(&text);
        return;
    }
    reply.answer(nullptr);
    const std::string script = reply_script(id, value);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// The event the page listens for; the page names it REFRESH_REQUEST_EVENT.
constexpr const char* kRefreshRequestScript = R"JS(window.dispatchEvent(new Event("bantrel-refresh"));)JS";

void PageChannel::request_refresh() {
    webkit_web_view_evaluate_javascript(view_, kRefreshRequestScript, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageChannel::warn(std::string_view text) {
    const std::string script = "console.warn(" + Json(text).dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace bantrel::desktop
