// The shell's fixed configuration, built into the program.
#pragma once

#include <string_view>

namespace bantrel::desktop {

struct WindowConfig {
    std::string_view label;
    std::string_view start_page;  // a path of the asset table, not an outside address
    std::string_view title;
    double width;   // inner size, logical pixels
    double height;
    bool centered;
    bool resizable;
    bool maximizable;
    bool minimizable;
    bool closable;
    bool fullscreen;
    bool maximized;
    bool visible;
    bool focused;
    bool decorations;
    bool transparent;
    bool always_on_top;
    bool content_protected;
    bool skip_taskbar;
};

struct ShellConfig {
    std::string_view product_name;
    std::string_view version;
    // Names the program's own data folder and its desktop entry.
    std::string_view identifier;
    WindowConfig window;
    // Pages are served without a content security policy.
    std::string_view content_security_policy;
    std::string_view outside_link_pattern;
    std::string_view dev_url;
};

inline constexpr ShellConfig kShellConfig{
    .product_name = "Bantrel Desktop",
    .version = "0.0.0",
    .identifier = "org.bantrel.desktop",
    .window =
        {
            .label = "main",
            .start_page = "index.html",
            .title = "Bantrel Desktop",
            .width = 800,
            .height = 600,
            .centered = false,
            .resizable = true,
            .maximizable = true,
            .minimizable = true,
            .closable = true,
            .fullscreen = false,
            .maximized = false,
            .visible = true,
            .focused = true,
            .decorations = true,
            .transparent = false,
            .always_on_top = false,
            .content_protected = false,
            .skip_taskbar = false,
        },
    .content_security_policy = "",
    .outside_link_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)",
    .dev_url = "http://localhost:1421/",
};

}  // namespace bantrel::desktop
