// The desktop shell: one GTK window hosting a WebKitGTK web view that shows
// the embedded web client and passes the page's invocations to the program.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include <bantrel/result.hpp>

#include "assets/asset_table.hpp"
#include "invocation.hpp"
#include "main/shell_config.hpp"
#include "runtime.hpp"

namespace bantrel::desktop {

// Ways for a test build to reach into the web view before the page loads.
// The shipped program sets none of them.
struct ShellHooks {
    bool controlled_by_automation = false;
    std::function<void(WebKitWebContext*, WebKitWebView*)> before_load;
};

class Shell {
public:
    using Dispatch = std::function<void(Invocation)>;

    explicit Shell(ShellHooks hooks = {}) : hooks_(std::move(hooks)) {}

    // Receives every invocation of the page, on the main thread.
    void set_dispatch(Dispatch dispatch) { dispatch_ = std::move(dispatch); }

    // Load the page from the development server instead of the assets.
    void use_dev_server(bool on) { use_dev_server_ = on; }

    // Started on first use; commands run on its threads.
    Runtime& runtime() { return runtime_; }

    // Opens the window and runs the event loop until it closes. An error
    // when the window or its web view cannot be created.
    Result<Ok, std::string> run(const ShellConfig& config, const AssetTable& assets);

private:
    ShellHooks hooks_;
    Dispatch dispatch_;
    bool use_dev_server_ = false;
    Runtime runtime_;
};

}  // namespace bantrel::desktop
