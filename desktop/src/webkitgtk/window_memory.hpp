// Gives the window the size, maximised state and zoom it had when it last
// closed, and stores them again as they change.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <vector>

#include "state/window_state.hpp"
#include "webkitgtk/glib_handles.hpp"

namespace bantrel::desktop {

class WindowMemory {
public:
    // `file`: where the state is kept; `first_run`: the state without one.
    WindowMemory(std::filesystem::path file, const WindowState& first_run, const WindowBounds& bounds);
    WindowMemory(const WindowMemory&) = delete;
    WindowMemory& operator=(const WindowMemory&) = delete;

    // Sizes the not yet shown `window` and zooms `view` as remembered, and
    // from now on follows both: the zoom is stored when it changes, the size
    // and maximised state when the window closes.
    void attach(GtkWindow* window, WebKitWebView* view);

private:
    static void on_size_allocate(GtkWidget*, GdkRectangle*, gpointer self);
    static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static void on_zoom(GObject*, GParamSpec*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    void save() const;

    std::filesystem::path file_;
    WindowBounds bounds_;
    WindowState state_;
    GtkWindow* window_ = nullptr;
    std::vector<SignalConnection> connections_;
};

}  // namespace bantrel::desktop
