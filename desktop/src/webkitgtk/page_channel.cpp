#include "webkitgtk/page_channel.hpp"

#include <glib.h>

namespace bantrel::desktop {

namespace {

struct Delivery {
    std::weak_ptr<PageChannel> channel;
    uint32_t id;
    Json value;
};

gboolean run_delivery(gpointer data) {
    auto* delivery = static_cast<Delivery*>(data);
    if (auto channel = delivery->channel.lock()) channel->deliver(delivery->id, delivery->value);
    return G_SOURCE_REMOVE;
}

void free_delivery(gpointer data) { delete static_cast<Delivery*>(data); }

}  // namespace

Replier PageChannel::replier(uint32_t callback_id, uint32_t error_id) {
    return Replier([channel = weak_from_this(), callback_id, error_id](Answer answer) {
        auto delivery = std::make_unique<Delivery>(
            Delivery{channel, answer.success ? callback_id : error_id, std::move(answer.value)});
        // Runs at once when called on the main thread, else from its loop.
        g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_delivery, delivery.release(),
                                   free_delivery);
    });
}

void PageChannel::deliver(uint32_t id, const Json& value) {
    const std::string script = reply_script(id, value);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageChannel::warn(std::string_view text) {
    const std::string script =
        "console.warn(" + Json(text).dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace bantrel::desktop
