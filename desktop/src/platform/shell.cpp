/*
 * Opens the window, loads the page and runs the GTK main loop, with the state for one run held in
 * a Session on the stack of Shell::run. A call from the page goes through the injected script to
 * on_script_message, which checks its origin and form and hands it to the dispatch function
 * together with a Replier. Navigation goes through on_decide_policy, which keeps the view on the
 * page's own origin. The signal callbacks receive a raw pointer to the Session or the window, so
 * setup order and lifetime matter throughout.
 */
#include "shell.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "asset_scheme.hpp"
#include "glib_handles.hpp"
#include "link_rule.hpp"
#include "page_channel.hpp"

namespace bantrel::desktop {

namespace {

// The same name is written out in the script below and forms the detail of the signal that run()
// connects, so all of them have to change together.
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

// WebKit returns null for the address of a view that has loaded nothing; the empty text then fails
// the origin check.
std::string std_string(const char* text) { return text ? text : ""; }

// A bare prefix test is not enough: an origin ending in port 1421 is also a prefix of the same
// host with port 14210. The character after the origin must therefore end the host part, or the
// address must stop there.
bool has_origin(std::string_view address, std::string_view origin) {
    if (!address.starts_with(origin)) return false;
    std::string_view rest = address.substr(origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

// Everything that lives while the window is open.
struct Session {
    Session(std::string origin, std::string_view link_pattern, const Shell::Dispatch& dispatch)
        : origin(std::move(origin)), links(link_pattern), dispatch(dispatch) {}

    std::string origin;  // the page's own scheme and host
    OutsideLinkRule links;
    // Refers to the Shell's own member, so the Shell has to outlive the session.
    const Shell::Dispatch& dispatch;
    GObjectPtr<WebKitWebContext> context;
    GObjectPtr<WebKitUserContentManager> content;
    GObjectPtr<WebKitWebView> view;
    std::shared_ptr<PageChannel> channel;
    // Declared last and so destroyed first, while the view and content manager they were made on
    // are still held.
    std::vector<SignalConnection> connections;

    // Inside the view, only the page's own addresses (and blank frames).
    bool may_show(std::string_view address) const {
        // The two blank addresses are compared whole, so one with a fragment or query added is
        // refused.
        return has_origin(address, origin) || address == "about:blank" || address == "about:srcdoc";
    }
};

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& session = *static_cast<Session*>(data);
    // Only the page we serve may invoke commands.
    if (!has_origin(std_string(webkit_web_view_get_uri(session.view.get())), session.origin)) return;

    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // The injected script posts the output of JSON.stringify, which is undefined for a function or
    // for undefined itself. Such a value holds no reply ids, so it is dropped without an answer.
    if (!jsc_value_is_string(value)) return;
    GCharPtr text(jsc_value_to_string(value));
    std::optional<InvocationMessage> message = read_invocation_message(text.get());
    if (!message) {
        session.channel->warn("bantrel: an invocation without reply ids was ignored");
        return;
    }
    // Made before the remaining checks, so that each exit below can settle the page's promise.
    Replier reply = session.channel->replier(message->callback, message->error);
    if (!message->cmd_is_text) {
        reply.reject("invalid invocation: `cmd` is not a text");
        return;
    }
    // Calling an empty std::function would throw, here from inside a C signal handler.
    if (!session.dispatch) {
        reply.reject("command " + message->cmd + " not found");
        return;
    }
    // The replier moves along with the call; from here on, answering is up to the dispatch
    // function.
    session.dispatch(Invocation{std::move(message->cmd), std::move(message->args), std::move(reply)});
}

std::string request_address(WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
    return std_string(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
}

// TRUE tells WebKit that the decision has been made here; FALSE leaves it to the default handling,
// as for response decisions.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    auto& session = *static_cast<Session*>(data);
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            std::string address = request_address(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            // An outside address opened in place is simply dropped. Handing over to the system
            // happens just for requests that ask for a new window.
            if (session.may_show(address))
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            // No second window: allowed outside links go to the system's handler.
            std::string address = request_address(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            // Ignored before the link is examined, so a refused link and an allowed one alike open
            // no window in this program.
            webkit_policy_decision_ignore(decision);
            if (session.links.allows(address))
                g_app_info_launch_default_for_uri_async(address.c_str(), nullptr, nullptr, nullptr,
                                                        nullptr);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Destroying the window emits its "destroy" signal, which run() has tied to gtk_main_quit, so this
// also ends the main loop.
void on_close(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

// Null means that no view is created for the request, so a script that tries to open a window gets
// none.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// The path is copied into the result before the GLib buffer is released.
std::string data_folder(const char* base, std::string_view identifier) {
    GCharPtr path(g_build_filename(base, std::string(identifier).c_str(), nullptr));
    return path.get();
}

void apply_window_settings(GtkWindow* window, const WindowConfig& config) {
    // The settings are string views, which need not end in a null byte, hence the std::string
    // copies for GTK's C interface.
    gtk_widget_set_name(GTK_WIDGET(window), std::string(config.label).c_str());
    gtk_window_set_role(window, std::string(config.label).c_str());
    gtk_window_set_title(window, std::string(config.title).c_str());
    gtk_window_set_default_size(window, static_cast<int>(config.width), static_cast<int>(config.height));
    gtk_window_set_position(window, config.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
    gtk_window_set_focus_on_map(window, config.focused);
    gtk_window_set_accept_focus(window, TRUE);
    // GTK 3 has no separate switches for these two buttons. The dialog hint leaves it to the
    // window manager, so turning off one can affect both.
    if (!config.maximizable || !config.minimizable)
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    // GTK remembers both requests for a window that is not shown yet and applies them when it
    // appears.
    if (config.maximized) gtk_window_maximize(window);
    if (config.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

Result<Ok, std::string> Shell::run(const ShellConfig& config, const AssetTable& assets) {
    // Set before GTK starts, because GDK takes the window's class from the program name, and
    // desktops use that to match a window with its desktop entry.
    g_set_prgname(std::string(config.identifier).c_str());
    g_set_application_name(std::string(config.product_name).c_str());
    // gtk_init() would end the process without a display; this variant lets the caller report the
    // error.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = g_getenv("DISPLAY");
        return fail(std::string("cannot open display") + (display ? std::string(": ") + display : ""));
    }
    gtk_window_set_default_icon_name(std::string(config.identifier).c_str());

    const std::string origin = use_dev_server_
                                   ? std::string(config.dev_url.substr(0, config.dev_url.find('/', 8)))
                                   : std::string(kAppOrigin);
    // The callbacks keep this object's address, so it must stay in place until the main loop has
    // ended.
    Session session(origin, config.outside_link_pattern, dispatch_);

    // Local storage and the rest of the site data live in the program's own
    // folders, named by its identifier, so they survive restarts.
    const std::string data_dir = data_folder(g_get_user_data_dir(), config.identifier);
    const std::string cache_dir = data_folder(g_get_user_cache_dir(), config.identifier);
    auto data_manager = adopt_object(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    session.context = adopt_object(webkit_web_context_new_with_website_data_manager(data_manager.get()));
    if (!session.context) return fail(std::string("cannot create the web view's context"));
    webkit_web_context_set_cache_model(session.context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // Has to precede the load below, since the start page itself comes through this scheme unless
    // the development server is used.
    register_asset_scheme(session.context.get(), assets);

    session.content = adopt_object(webkit_user_content_manager_new());
    // Connected before the handler is registered, so no message can arrive unheard. The handler
    // uses the view and channel, which are still null here; that works because messages need a
    // loaded page, and loading comes last.
    session.connections.emplace_back(session.content.get(),
                                     (std::string("script-message-received::") + kMessageHandler).c_str(),
                                     G_CALLBACK(on_script_message), &session);
    if (!webkit_user_content_manager_register_script_message_handler(session.content.get(), kMessageHandler))
        return fail(std::string("cannot register the page bridge"));
    {
        // A boxed type with its own reference count, not a GObject.
        std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
            webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
            &webkit_user_script_unref);
        // Injected into the top frame alone, so inner frames get no invoke entry point. The
        // manager keeps its own reference to the script.
        webkit_user_content_manager_add_script(session.content.get(), script.get());
    }

    // The context and content manager can be set just at construction, hence g_object_new with
    // properties. A new widget has a floating reference, unlike the objects adopted above.
    session.view = retain_object(WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", session.context.get(), "user-content-manager",
        session.content.get(), "is-controlled-by-automation", hooks_.controlled_by_automation, nullptr)));
    if (!session.view) return fail(std::string("cannot create the web view"));
    session.channel = std::make_shared<PageChannel>(session.view.get());
    session.connections.emplace_back(session.view.get(), "decide-policy", G_CALLBACK(on_decide_policy),
                                     &session);
    session.connections.emplace_back(session.view.get(), "create", G_CALLBACK(on_create), &session);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return fail(std::string("cannot create the window"));
    apply_window_settings(GTK_WINDOW(window), config.window);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(session.view.get()));
    // The one window: closing it ends the application.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // The web view asks to close (an automation session ending): close the window.
    session.connections.emplace_back(session.view.get(), "close", G_CALLBACK(on_close), window);

    // The last step before loading, so a hook sees the view with its bridge and policies in place.
    if (hooks_.before_load) hooks_.before_load(session.context.get(), session.view.get());

    // "index.html" is loaded as the bare root, while "about.html" would become the origin plus
    // "/about.html". The development server's address is used as it is, without the start page.
    const std::string start = use_dev_server_ ? std::string(config.dev_url)
                              : config.window.start_page == "index.html"
                                  ? origin + "/"
                                  : origin + "/" + std::string(config.window.start_page);
    webkit_web_view_load_uri(session.view.get(), start.c_str());
    if (config.window.visible) {
        gtk_widget_show_all(window);
        if (config.window.focused) gtk_widget_grab_focus(GTK_WIDGET(session.view.get()));
    }

    // Blocks until the window is destroyed; the callbacks above run inside this call, on this
    // thread.
    gtk_main();
    return Ok{};
}

}  // namespace bantrel::desktop
