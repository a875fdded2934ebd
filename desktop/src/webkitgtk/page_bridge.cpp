#include "webkitgtk/page_bridge.hpp"

#include "webkitgtk/navigation.hpp"

namespace bantrel::desktop {

namespace {

constexpr const char* kMessageHandler = "bantrel";

// Defines the invoke entry point before any page script runs. Each message's
// own reply brings its answer back as the text [id, value], handed to the
// reply function "_" + id; null means there is none for this page. What it
// calls is captured, so that page scripts cannot swap it out.
constexpr const char* kBridgeScript = R"JS((function () {
  var handler = window.webkit.messageHandlers.bantrel;
  var post = handler.postMessage.bind(handler);
  var then = Promise.prototype.then;
  var parse = JSON.parse, stringify = JSON.stringify;
  function deliver(text) {
    if (typeof text !== "string") return;
    var answer = parse(text), name = "_" + answer[0], reply = window[name];
    if (typeof reply === "function") reply(answer[1]);
    else console.warn("bantrel: the answer for " + name + " was dropped; the page no longer waits for it");
  }
  function lost(error) { console.warn("bantrel: an answer was lost: " + error); }
  Object.defineProperty(window, "__BANTREL_INVOKE__", {
    value: function (message) { then.call(post(stringify(message)), deliver, lost); },
    enumerable: false, writable: false, configurable: false
  });
})();)JS";

}  // namespace

PageBridge::PageBridge(std::string origin, Dispatch dispatch)
    : origin_(std::move(origin)), dispatch_(std::move(dispatch)) {}

Result<Ok, std::string> PageBridge::install(WebKitUserContentManager* content) {
    message_connection_ =
        SignalConnection(content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                         G_CALLBACK(on_message), this);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr))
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
    load_connection_ = SignalConnection(view, "load-changed", G_CALLBACK(on_load_changed), this);
}

void PageBridge::request_refresh() {
    if (channel_) channel_->request_refresh();
}

gboolean PageBridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                gpointer self) {
    static_cast<PageBridge*>(self)->receive(value, MessageReply(reply, jsc_value_get_context(value)));
    return TRUE;
}

void PageBridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* bridge = static_cast<PageBridge*>(self);
    if (event == WEBKIT_LOAD_COMMITTED && bridge->channel_) bridge->channel_->page_replaced();
}

void PageBridge::receive(JSCValue* value, MessageReply message_reply) {
    // Only the page we serve may invoke commands.
    const char* address = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    if (!address || !has_origin(address, origin_)) return;

    if (!jsc_value_is_string(value)) return;
    GCharPtr text(jsc_value_to_string(value));
    auto message = read_invocation_message(text.get());
    if (!message) {
        const RefusedInvocation& refused = message.error();
        if (refused.reply)
            channel_->replier(std::move(message_reply), refused.reply->callback, refused.reply->error)
                .reject(refused.text);
        else {
            // Nobody to answer: the entry point's promise settles quietly,
            // and the console says why.
            message_reply.answer(nullptr);
            channel_->warn("bantrel: an invocation without reply ids was ignored (" + refused.text + ")");
        }
        return;
    }
    Replier reply = channel_->replier(std::move(message_reply), message->reply.callback, message->reply.error);
    if (!message->cmd_is_text) {
        reply.reject("invalid invocation: `cmd` is not a text");
        return;
    }
    dispatch_(Invocation{std::move(message->cmd), std::move(message->args), std::move(reply)});
}

}  // namespace bantrel::desktop
