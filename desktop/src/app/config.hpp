// The program's fixed configuration, built into it: nothing is read at run time.
#pragma once

#include <nip70/protocol.hpp>

#include <string_view>

#include "window/window_config.hpp"

namespace bantrel::desktop {

inline constexpr ShellConfig kShellConfig{
    .product_name = "Bantrel Desktop",
    .identifier = "org.bantrel.desktop",
    .window =
        {
            .label = "main",
            .start_page = "index.html",
            .title = "Bantrel Desktop",
            .width = 800,
            .height = 600,
            .min_width = 480,
            .min_height = 360,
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
            .always_on_top = false,
            .skip_taskbar = false,
        },
    // The dark theme's background, hsl(224 72% 5%) in the page's style sheet.
    .background = {.red = 0.014, .green = 0.0332, .blue = 0.086},
    .outside_link_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)",
    .dev_url = "http://localhost:1421/",
};

inline constexpr std::string_view kExecutableName = "bantrel-desktop";
// The project's version, given by the build.
inline constexpr std::string_view kVersion = BANTREL_DESKTOP_VERSION;

// Where the bridge commands find the signer.
inline constexpr std::string_view kSignerSocketPath = nip70::default_socket_path;

}  // namespace bantrel::desktop
