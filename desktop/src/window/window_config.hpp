// What the shell takes as its configuration; the program's own values are
// constants of the application (app/config.hpp).
#pragma once

#include <string_view>

namespace bantrel::desktop {

// A colour, each channel from 0 to 1.
struct Rgb {
    double red;
    double green;
    double blue;
};

struct WindowConfig {
    std::string_view label;
    std::string_view start_page;  // a path of the asset table, not an outside address
    std::string_view title;
    double width;  // inner size on the first run, logical pixels
    double height;
    double min_width;  // the smallest the window can be made
    double min_height;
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
    bool always_on_top;
    bool skip_taskbar;
};

struct ShellConfig {
    std::string_view product_name;
    // Names the program's own data folder and its desktop entry.
    std::string_view identifier;
    WindowConfig window;
    // The page's own background colour, shown until it draws.
    Rgb background;
    // What an outside link opened in a new window must match to be handed to
    // the system's default handler.
    std::string_view outside_link_pattern;
    std::string_view dev_url;  // the development server's page
};

}  // namespace bantrel::desktop
