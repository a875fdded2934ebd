// Which key presses and mouse buttons are the window's shortcuts.
#include <gtest/gtest.h>

#include "webkitgtk/shortcuts.hpp"

namespace {

namespace desktop = bantrel::desktop;
using desktop::ShortcutAction;

// Modifiers mostly have to match exactly: Alt+Left goes back, while Alt+Shift+Left does nothing.
// The exceptions are in the table: Shift is allowed with "+" for zooming in, and F5 works with
// Ctrl or Shift as well as alone. An added Alt turns off the Ctrl shortcuts tried with it, and F5
// too.
TEST(Shortcuts, KeysWithTheirModifiers) {
    constexpr auto ctrl = GDK_CONTROL_MASK;
    // GDK has no separate name for Alt in this set of masks; MOD1 is the one Alt normally sets.
    constexpr auto alt = GDK_MOD1_MASK;
    constexpr auto shift = GDK_SHIFT_MASK;
    struct {
        // The key value already reflects Shift and Caps Lock, so "q" and "Q" arrive as different
        // values and both need a row.
        guint keyval;
        // Kept as a plain integer so that masks can be combined with "|"; C++ won't turn the
        // result back into the enum by itself, hence the cast at the call.
        guint state;
        ShortcutAction action;
    } cases[] = {
        {GDK_KEY_Left, alt, ShortcutAction::back},
        {GDK_KEY_KP_Left, alt, ShortcutAction::back},
        {GDK_KEY_Right, alt, ShortcutAction::forward},
        {GDK_KEY_Back, 0, ShortcutAction::back},
        {GDK_KEY_Forward, 0, ShortcutAction::forward},
        {GDK_KEY_Left, 0, ShortcutAction::none},  // the page's own caret and scroll keys
        {GDK_KEY_Left, ctrl, ShortcutAction::none},
        {GDK_KEY_Left, alt | shift, ShortcutAction::none},
        {GDK_KEY_q, ctrl, ShortcutAction::quit},
        {GDK_KEY_Q, ctrl, ShortcutAction::quit},  // with Caps Lock
        {GDK_KEY_q, 0, ShortcutAction::none},
        {GDK_KEY_q, ctrl | alt, ShortcutAction::none},
        {GDK_KEY_plus, ctrl | shift, ShortcutAction::zoom_in},  // "+" is shifted "=" on many layouts
        {GDK_KEY_plus, ctrl, ShortcutAction::zoom_in},
        {GDK_KEY_equal, ctrl, ShortcutAction::zoom_in},
        {GDK_KEY_KP_Add, ctrl, ShortcutAction::zoom_in},
        {GDK_KEY_plus, 0, ShortcutAction::none},
        {GDK_KEY_minus, ctrl, ShortcutAction::zoom_out},
        {GDK_KEY_KP_Subtract, ctrl, ShortcutAction::zoom_out},
        {GDK_KEY_minus, ctrl | alt, ShortcutAction::none},
        {GDK_KEY_0, ctrl, ShortcutAction::zoom_reset},
        {GDK_KEY_KP_0, ctrl, ShortcutAction::zoom_reset},
        {GDK_KEY_0, 0, ShortcutAction::none},
        {GDK_KEY_a, ctrl, ShortcutAction::none},  // select all stays the page's
        {GDK_KEY_F5, 0, ShortcutAction::refresh},
        {GDK_KEY_F5, ctrl, ShortcutAction::refresh},  // the browsers' "reload from the network"
        {GDK_KEY_F5, shift, ShortcutAction::refresh},
        {GDK_KEY_F5, alt, ShortcutAction::none},
        {GDK_KEY_r, ctrl, ShortcutAction::refresh},
        {GDK_KEY_R, ctrl, ShortcutAction::refresh},  // with Caps Lock
        {GDK_KEY_R, ctrl | shift, ShortcutAction::refresh},
        {GDK_KEY_r, 0, ShortcutAction::none},  // typing an "r"
        {GDK_KEY_r, ctrl | alt, ShortcutAction::none},
        // Num Lock and Caps Lock are not modifiers of a shortcut.
        {GDK_KEY_Left, alt | GDK_MOD2_MASK | GDK_LOCK_MASK, ShortcutAction::back},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop::shortcut_for_key(c.keyval, static_cast<GdkModifierType>(c.state)), c.action)
            << gdk_keyval_name(c.keyval) << " with state " << c.state;
}

// Buttons 1 to 3 are left, middle and right, which belong to the page. Button 10 shows that the
// range ends at 9, so a test for "8 or above" would be wrong.
TEST(Shortcuts, TheMouseSideButtons) {
    EXPECT_EQ(desktop::shortcut_for_button(8), ShortcutAction::back);
    EXPECT_EQ(desktop::shortcut_for_button(9), ShortcutAction::forward);
    for (guint button : {1u, 2u, 3u, 10u}) EXPECT_EQ(desktop::shortcut_for_button(button), ShortcutAction::none);
}

}  // namespace
