/*
 * Sets the colours behind the page and the window's icons. Both functions pass GTK objects that it
 * references itself, so the local owners can release theirs on return.
 */
#include "webkitgtk/window_look.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "webkitgtk/glib_handles.hpp"

namespace bantrel::desktop {

namespace {

// Returns null when the bytes are not a complete PNG; set_window_icons then leaves that image out.
GObjectPtr<GdkPixbuf> decode_png(const std::string& bytes) {
    auto loader = adopt_object(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return nullptr;
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // Closed in any case: a loader must not be dropped open.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (!written || !closed) return nullptr;
    GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(loader.get());
    // The loader owns the image it returns, so a reference is added before the loader goes.
    return image ? GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(image))) : nullptr;
}

struct GListDeleter {
    // Frees only the list's links; the images belong to the vector.
    void operator()(GList* list) const { g_list_free(list); }
};

}  // namespace

void paint_background(GtkWidget* window, WebKitWebView* view, const Rgb& colour) {
    const GdkRGBA rgba{colour.red, colour.green, colour.blue, 1.0};
    webkit_web_view_set_background_color(view, &rgba);

    char css[96];
    // Channels run from 0 to 1 and are rounded to 0 to 255: 0.5 gives 127.5, which becomes 128.
    // The longest text for that range is 48 characters, well within the buffer.
    std::snprintf(css, sizeof css, "window { background-color: rgb(%d, %d, %d); }",
                  static_cast<int>(std::lround(colour.red * 255)), static_cast<int>(std::lround(colour.green * 255)),
                  static_cast<int>(std::lround(colour.blue * 255)));
    auto provider = adopt_object(gtk_css_provider_new());
    if (!gtk_css_provider_load_from_data(provider.get(), css, -1, nullptr)) return;
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void set_window_icons(GtkWindow* window, const AssetTable& icons) {
    std::vector<GObjectPtr<GdkPixbuf>> images;
    for (const AssetEntry& entry : icons.entries()) {
        if (!entry.key.ends_with(".png")) continue;
        auto bytes = icons.get(entry.key);
        if (!bytes) continue;
        if (auto image = decode_png(*bytes)) images.push_back(std::move(image));
    }
    // With nothing decoded, the icon name set in start_gtk stays in effect.
    if (images.empty()) return;
    GList* list = nullptr;
    for (const auto& image : images) list = g_list_append(list, image.get());
    std::unique_ptr<GList, GListDeleter> owned(list);
    // Both copy the list and take references of their own.
    gtk_window_set_default_icon_list(owned.get());
    gtk_window_set_icon_list(window, owned.get());
}

}  // namespace bantrel::desktop
