#include "webkitgtk/window_memory.hpp"

#include <iostream>

#include "state/state_file.hpp"

namespace bantrel::desktop {

WindowMemory::WindowMemory(std::filesystem::path file, const WindowState& first_run, const WindowBounds& bounds)
    : file_(std::move(file)), bounds_(bounds) {
    // A missing or unreadable file reads as an empty one: the first-run state.
    state_ = read_window_state(read_small_file(file_, kMaxWindowStateBytes).value_or(""), first_run, bounds_);
}

void WindowMemory::attach(GtkWindow* window, WebKitWebView* view) {
    window_ = window;
    GdkGeometry hints{};
    hints.min_width = bounds_.minimum.width;
    hints.min_height = bounds_.minimum.height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_default_size(window, state_.size.width, state_.size.height);
    if (state_.maximized) gtk_window_maximize(window);
    webkit_web_view_set_zoom_level(view, state_.zoom);

    connections_.emplace_back(window, "size-allocate", G_CALLBACK(on_size_allocate), this);
    connections_.emplace_back(window, "window-state-event", G_CALLBACK(on_window_state), this);
    connections_.emplace_back(window, "destroy", G_CALLBACK(on_destroy), this);
    connections_.emplace_back(view, "notify::zoom-level", G_CALLBACK(on_zoom), this);
}

// Only the size of the normal window is kept, so that leaving the maximised
// state after a restart returns to it.
void WindowMemory::on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer self) {
    auto* memory = static_cast<WindowMemory*>(self);
    GdkWindow* surface = gtk_widget_get_window(widget);
    if (!surface) return;
    constexpr auto kNotNormal =
        GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED | GDK_WINDOW_STATE_ICONIFIED;
    if (gdk_window_get_state(surface) & kNotNormal) return;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &width, &height);
    if (width > 0 && height > 0) memory->state_.size = {width, height};
}

gboolean WindowMemory::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED)
        static_cast<WindowMemory*>(self)->state_.maximized =
            (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return FALSE;
}

void WindowMemory::on_zoom(GObject* view, GParamSpec*, gpointer self) {
    auto* memory = static_cast<WindowMemory*>(self);
    memory->state_.zoom = webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view));
    memory->save();
}

void WindowMemory::on_destroy(GtkWidget*, gpointer self) { static_cast<WindowMemory*>(self)->save(); }

// A state that cannot be stored costs only the next run's window size, so the
// program goes on and says why.
void WindowMemory::save() const {
    if (auto written = write_file_atomically(file_, write_window_state(state_)); !written)
        std::cerr << "cannot keep the window's size and zoom: " << written.error() << std::endl;
}

}  // namespace bantrel::desktop
