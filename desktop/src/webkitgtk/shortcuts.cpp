#include "webkitgtk/shortcuts.hpp"

#include <utility>

#include "state/zoom.hpp"

namespace bantrel::desktop {

namespace {

// The mouse's "back" and "forward" side buttons as X and GDK number them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

}  // namespace

ShortcutAction shortcut_for_key(guint keyval, GdkModifierType state) {
    const guint modifiers = state & gtk_accelerator_get_default_mod_mask();
    // Shift is part of typing "+" on most layouts, so it may come with the zoom keys.
    const guint control = modifiers & ~GDK_SHIFT_MASK;
    switch (keyval) {
        case GDK_KEY_Back: return modifiers == 0 ? ShortcutAction::back : ShortcutAction::none;
        case GDK_KEY_Forward: return modifiers == 0 ? ShortcutAction::forward : ShortcutAction::none;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: return modifiers == GDK_MOD1_MASK ? ShortcutAction::back : ShortcutAction::none;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: return modifiers == GDK_MOD1_MASK ? ShortcutAction::forward : ShortcutAction::none;
        case GDK_KEY_q:
        case GDK_KEY_Q: return modifiers == GDK_CONTROL_MASK ? ShortcutAction::quit : ShortcutAction::none;
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add: return control == GDK_CONTROL_MASK ? ShortcutAction::zoom_in : ShortcutAction::none;
        case GDK_KEY_minus:
        case GDK_KEY_KP_Subtract: return control == GDK_CONTROL_MASK ? ShortcutAction::zoom_out : ShortcutAction::none;
        case GDK_KEY_0:
        case GDK_KEY_KP_0:
        case GDK_KEY_KP_Insert:
            return modifiers == GDK_CONTROL_MASK ? ShortcutAction::zoom_reset : ShortcutAction::none;
        // With Ctrl or Shift too, as the browsers' "reload from the network".
        case GDK_KEY_F5: return (control & ~GDK_CONTROL_MASK) == 0 ? ShortcutAction::refresh : ShortcutAction::none;
        case GDK_KEY_r:
        case GDK_KEY_R: return control == GDK_CONTROL_MASK ? ShortcutAction::refresh : ShortcutAction::none;
        default: return ShortcutAction::none;
    }
}

ShortcutAction shortcut_for_button(guint button) {
    if (button == kBackButton) return ShortcutAction::back;
    if (button == kForwardButton) return ShortcutAction::forward;
    return ShortcutAction::none;
}

void WindowShortcuts::attach(GtkWindow* window, WebKitWebView* view, std::function<void()> refresh) {
    window_ = window;
    view_ = view;
    refresh_ = std::move(refresh);
    connections_.emplace_back(window, "key-press-event", G_CALLBACK(on_key_press), this);
    connections_.emplace_back(view, "button-press-event", G_CALLBACK(on_button_press), this);
}

gboolean WindowShortcuts::on_key_press(GtkWidget*, GdkEventKey* event, gpointer self) {
    return static_cast<WindowShortcuts*>(self)->perform(
        shortcut_for_key(event->keyval, static_cast<GdkModifierType>(event->state)));
}

gboolean WindowShortcuts::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    return static_cast<WindowShortcuts*>(self)->perform(shortcut_for_button(event->button));
}

// Whether the event was used (and so goes no further).
bool WindowShortcuts::perform(ShortcutAction action) {
    switch (action) {
        case ShortcutAction::none: return false;
        case ShortcutAction::back:
            if (webkit_web_view_can_go_back(view_)) webkit_web_view_go_back(view_);
            return true;
        case ShortcutAction::forward:
            if (webkit_web_view_can_go_forward(view_)) webkit_web_view_go_forward(view_);
            return true;
        case ShortcutAction::quit:
            // Closed as the window manager would, so that what closing saves is saved.
            gtk_window_close(window_);
            return true;
        case ShortcutAction::zoom_in:
            webkit_web_view_set_zoom_level(view_, zoom_in(webkit_web_view_get_zoom_level(view_)));
            return true;
        case ShortcutAction::zoom_out:
            webkit_web_view_set_zoom_level(view_, zoom_out(webkit_web_view_get_zoom_level(view_)));
            return true;
        case ShortcutAction::zoom_reset: webkit_web_view_set_zoom_level(view_, kNormalZoom); return true;
        case ShortcutAction::refresh:
            // Never a reload: the page would start afresh and ask for everything again.
            if (refresh_) refresh_();
            return true;
    }
    return false;
}

}  // namespace bantrel::desktop
