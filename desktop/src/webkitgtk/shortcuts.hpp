// The keys and mouse buttons a desktop browser window answers: back and
// forward (Alt+Left / Alt+Right, the mouse's side buttons), quit (Ctrl+Q),
// zoom (Ctrl+plus, Ctrl+minus, Ctrl+0) and refresh (F5, Ctrl+R).
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <vector>

#include "webkitgtk/glib_handles.hpp"

namespace bantrel::desktop {

enum class ShortcutAction { none, back, forward, quit, zoom_in, zoom_out, zoom_reset, refresh };

// What a key press asks for; `state` is the event's modifier state.
ShortcutAction shortcut_for_key(guint keyval, GdkModifierType state);
// What a mouse button press asks for (the side buttons 8 and 9).
ShortcutAction shortcut_for_button(guint button);

class WindowShortcuts {
public:
    WindowShortcuts() = default;
    WindowShortcuts(const WindowShortcuts&) = delete;
    WindowShortcuts& operator=(const WindowShortcuts&) = delete;

    // Answers the shortcuts in `window`, acting on `view`, while this lives.
    // Keys are seen before the page sees them. `refresh` asks the page to
    // refresh what it shows: the page is not reloaded.
    void attach(GtkWindow* window, WebKitWebView* view, std::function<void()> refresh);

private:
    static gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer self);
    bool perform(ShortcutAction action);

    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::function<void()> refresh_;
    std::vector<SignalConnection> connections_;
};

}  // namespace bantrel::desktop
