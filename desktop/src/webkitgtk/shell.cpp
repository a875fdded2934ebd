/*
 * Builds one window around a web view and runs the GTK main loop until that window is destroyed.
 * run_shell sets things up in a fixed order: GTK, web context, page bridge, web view, window, then
 * the first load. The helpers before it turn the configuration into strings, folders and GTK
 * settings. The objects that follow the view and the window are locals of run_shell, so they stay
 * alive while the loop runs.
 */
#include "webkitgtk/shell.hpp"

#include <gtk/gtk.h>

#include "webkitgtk/asset_scheme.hpp"
#include "webkitgtk/crash_recovery.hpp"
#include "webkitgtk/drawing_policy.hpp"
#include "webkitgtk/glib_handles.hpp"
#include "webkitgtk/navigation.hpp"
#include "webkitgtk/shortcuts.hpp"
#include "webkitgtk/software_gl_setup.hpp"
#include "webkitgtk/window_look.hpp"
#include "webkitgtk/window_memory.hpp"

namespace bantrel::desktop {

namespace {

Result<Ok, std::string> start_gtk(const ShellConfig& config) {
    g_set_prgname(std::string(config.identifier).c_str());
    g_set_application_name(std::string(config.product_name).c_str());
    // Reports a missing display by its return value, where gtk_init would end the process, so
    // run_shell can hand the error to its caller.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = g_getenv("DISPLAY");
        return fail(std::string("cannot open display") + (display ? std::string(": ") + display : ""));
    }
    gtk_window_set_default_icon_name(std::string(config.identifier).c_str());
    return Ok{};
}

// The scheme and host the page is served from.
std::string page_origin(const ShellConfig& config, const ShellOptions& options) {
    if (options.use_dev_server) return std::string(config.dev_url.substr(0, config.dev_url.find('/', 8)));
    return kAppOrigin;
}

std::string data_folder(const char* base, std::string_view identifier) {
    // g_build_filename allocates its result, so the pointer wrapper frees it once the text is
    // copied into the returned string.
    GCharPtr path(g_build_filename(base, std::string(identifier).c_str(), nullptr));
    return path.get();
}

// Where the window's size and zoom are kept between runs.
std::string window_state_file(const ShellConfig& config) {
    return data_folder(g_get_user_state_dir(), config.identifier) + "/window-state.json";
}

WindowMemory remembered_window(const ShellConfig& config) {
    const auto size = [](double width, double height) {
        return WindowSize{static_cast<int>(width), static_cast<int>(height)};
    };
    // Stands in when no state was stored. Zoom is not set here and keeps the default of
    // WindowState.
    const WindowState first_run{.size = size(config.window.width, config.window.height),
                                .maximized = config.window.maximized};
    return WindowMemory(window_state_file(config), first_run,
                        {.minimum = size(config.window.min_width, config.window.min_height)});
}

// Serves the assets under the shell's own scheme. Local storage and the rest
// of the site data live in the program's own folders, named by its
// identifier, so they survive restarts.
GObjectPtr<WebKitWebContext> create_web_context(const ShellConfig& config, const AssetTable& assets) {
    const std::string data_dir = data_folder(g_get_user_data_dir(), config.identifier);
    const std::string cache_dir = data_folder(g_get_user_cache_dir(), config.identifier);
    auto data_manager = adopt_object(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    // The context keeps its own reference to the data manager, so the local one may go when this
    // function returns.
    auto context = adopt_object(webkit_web_context_new_with_website_data_manager(data_manager.get()));
    if (!context) return context;
    // Keeps WebKit's caching to a minimum, which saves memory.
    webkit_web_context_set_cache_model(context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_asset_scheme(context.get(), assets);
    return context;
}

GObjectPtr<WebKitWebView> create_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                                          const ShellOptions& options) {
    // A new widget starts with a floating reference, hence retain_object and not the adopt_object
    // used for plain objects. The properties are passed to g_object_new because they can be set
    // only at construction.
    return retain_object(
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                     "is-controlled-by-automation", options.controlled_by_automation, nullptr)));
}

void apply_window_settings(GtkWindow* window, const WindowConfig& config) {
    gtk_widget_set_name(GTK_WIDGET(window), std::string(config.label).c_str());
    gtk_window_set_role(window, std::string(config.label).c_str());
    gtk_window_set_title(window, std::string(config.title).c_str());
    gtk_window_set_position(window, config.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_deletable(window, config.closable);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
    gtk_window_set_focus_on_map(window, config.focused);
    gtk_window_set_accept_focus(window, TRUE);
    // GTK 3 has no separate switches for these buttons, so either one turned off makes the window
    // a dialog, which window managers usually show without both. The hint has to be set before the
    // window is shown.
    if (!config.maximizable || !config.minimizable) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    if (config.fullscreen) gtk_window_fullscreen(window);
}

// Destroying the window also emits "destroy", which stores the window state and ends the main
// loop.
void close_window(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

// The one window, holding `view`; closing it ends the application.
GtkWidget* create_window(const WindowConfig& config, WebKitWebView* view) {
    // GTK itself owns a toplevel window until it is destroyed, so a plain pointer is enough here.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!window) return nullptr;
    apply_window_settings(GTK_WINDOW(window), config);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    // gtk_main_quit only marks the loop to end, so "destroy" handlers connected later, such as the
    // one of WindowMemory, still run.
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    return window;
}

void show_window(GtkWidget* window, WebKitWebView* view, const WindowConfig& config) {
    // A window configured as invisible is left hidden, yet the page loads and the main loop runs.
    if (!config.visible) return;
    gtk_widget_show_all(window);
    if (config.focused) gtk_widget_grab_focus(GTK_WIDGET(view));
}

std::string start_address(const ShellConfig& config, const ShellOptions& options, const std::string& origin) {
    if (options.use_dev_server) return std::string(config.dev_url);
    // The index page is addressed as the root, origin + "/", while a start page "about.html"
    // becomes origin + "/about.html".
    if (config.window.start_page == "index.html") return origin + "/";
    return origin + "/" + std::string(config.window.start_page);
}

}  // namespace

Result<Ok, std::string> run_shell(const ShellConfig& config, const AssetTable& assets, const AssetTable& icons,
                                  Dispatch dispatch, const ShellOptions& options) {
    // Has to come before start_gtk, because GDK reads GDK_GL from the environment. As the first
    // local it is destroyed last, and its destructor covers the early return below.
    SoftwareGlSetUp software_gl;
    if (auto started = start_gtk(config); !started) return started;
    const std::string origin = page_origin(config, options);

    auto context = create_web_context(config, assets);
    software_gl.give_back_egl();
    if (!context) return fail(std::string("cannot create the web view's context"));

    auto content = adopt_object(webkit_user_content_manager_new());
    PageBridge bridge(origin, std::move(dispatch));
    if (auto installed = bridge.install(content.get()); !installed) return installed;

    // This reference is held besides the window's own, so the view is still a valid object after
    // the window is destroyed, while the locals below are torn down.
    auto view = create_web_view(context.get(), content.get(), options);
    if (!view) return fail(std::string("cannot create the web view"));
    choose_drawing(view.get(), software_gl.software());
    bridge.connect(view.get());
    NavigationPolicy navigation(origin, config.outside_link_pattern);
    // Names the variable only when this program set it; a value from the user is left alone.
    if (software_gl.gtk_gl_off()) navigation.launch_without("GDK_GL");
    navigation.apply_to(view.get());
    const std::string start = start_address(config, options, origin);
    CrashRecovery recovery(start);
    recovery.watch(view.get());

    GtkWidget* window = create_window(config.window, view.get());
    if (!window) return fail(std::string("cannot create the window"));
    paint_background(window, view.get(), config.background);
    set_window_icons(GTK_WINDOW(window), icons);
    // Attached before show_window, so the window first appears in its remembered size.
    WindowMemory memory = remembered_window(config);
    memory.attach(GTK_WINDOW(window), view.get());
    WindowShortcuts shortcuts;
    // The lambda refers to the local bridge, which is declared earlier and therefore outlives the
    // shortcuts.
    shortcuts.attach(GTK_WINDOW(window), view.get(), [&bridge] { bridge.request_refresh(); });
    // The web view asks to close when an automation session ends.
    SignalConnection closing(view.get(), "close", G_CALLBACK(close_window), window);

    if (options.before_load) options.before_load(context.get(), view.get());
    // Only starts the load; it proceeds once the main loop below runs.
    webkit_web_view_load_uri(view.get(), start.c_str());
    show_window(window, view.get(), config.window);
    gtk_main();
    return Ok{};
}

}  // namespace bantrel::desktop
