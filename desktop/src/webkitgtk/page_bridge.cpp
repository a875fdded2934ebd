#include "webkitgtk/page_bridge.hpp"

#include "webkitgtk/navigation.hpp"

namespace bantrel::desktop {

namespace {

constexpr const char* kMessageHandler = "bantrel";

// Defines the invoke entry point before any page script runs. The poster is
// captured so that page scripts cannot swap it out.
constexpr const char* kBridgeScript = R"JS((function () {
  var handler = window.webkit.messageHandlers.bantrel;
  var post = handler.postMessage.bind(handler);
  Object.defineProperty(window, "__BANTREL_INVOKE__", {
    value: function (message) { post(JSON.stringify(message)); },
    enumerable: false, writable: false, configurable: false
  });
})();)JS";

}  // namespace

PageBridge::PageBridge(std::string origin, Dispatch dispatch)
    : origin_(std::move(origin)), dispatch_(std::move(dispatch)) {}

Result<Ok, std::string> PageBridge::install(WebKitUserContentManager* content) {
    message_connection_ = SignalConnection(
        content, (std::string("script-message-received::") + kMessageHandler).c_str(), G_CALLBACK(on_message), this);
    if (!webkit_user_content_manager_register_script_message_handler(content, kMessageHandler))
        return fail(std::string("cannot register the page bridge"));
    // A boxed type with its own reference count, not a GObject.
    std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
        webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
        &webkit_user_script_unref);
    webkit_user_content_manager_add_script(content, script.get());
    return Ok{};
}

void PageBridge::connect(WebKitWebView* view) {
    view_ = view;
    channel_ = std::make_shared<PageChannel>(view);
}

void PageBridge::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    static_cast<PageBridge*>(self)->receive(webkit_javascript_result_get_js_value(result));
}

void PageBridge::receive(JSCValue* value) {
    // Only the page we serve may invoke commands.
    const char* address = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    if (!address || !has_origin(address, origin_)) return;

    if (!jsc_value_is_string(value)) return;
    GCharPtr text(jsc_value_to_string(value));
    auto message = read_invocation_message(text.get());
    if (!message) {
        const RefusedInvocation& refused = message.error();
        if (refused.reply)
            channel_->replier(refused.reply->callback, refused.reply->error).reject(refused.text);
        else
            channel_->warn("bantrel: an invocation without reply ids was ignored (" + refused.text + ")");
        return;
    }
    Replier reply = channel_->replier(message->reply.callback, message->reply.error);
    if (!message->cmd_is_text) {
        reply.reject("invalid invocation: `cmd` is not a text");
        return;
    }
    dispatch_(Invocation{std::move(message->cmd), std::move(message->args), std::move(reply)});
}

}  // namespace bantrel::desktop
