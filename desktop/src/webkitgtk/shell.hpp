// The desktop shell on WebKitGTK: one GTK window hosting a web view that shows
// the embedded web client and passes the page's invocations to the program.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include <bantrel/result.hpp>

#include "assets/asset_table.hpp"
#include "webkitgtk/page_bridge.hpp"
#include "window/window_config.hpp"

namespace bantrel::desktop {

// How a development or test build differs from the shipped program, which
// sets none of this.
struct ShellOptions {
    // Load the page from the configuration's development server instead of
    // the assets.
    bool use_dev_server = false;
    // Let a WebDriver session drive the web view.
    bool controlled_by_automation = false;
    // Called once the web view exists, right before the page loads.
    std::function<void(WebKitWebContext*, WebKitWebView*)> before_load;
};

// Opens the window, with `icons` as its icon, and runs the event loop until
// it closes; `dispatch` receives every invocation of the page. The window
// keeps its size, maximised state and zoom from one run to the next. An error
// when there is no display or the window or its web view cannot be created.
Result<Ok, std::string> run_shell(const ShellConfig& config, const AssetTable& assets, const AssetTable& icons,
                                  Dispatch dispatch, const ShellOptions& options = {});

}  // namespace bantrel::desktop
