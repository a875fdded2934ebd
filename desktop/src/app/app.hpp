// Assembles the program from its configuration, the embedded assets and the
// bridge commands, and runs it until the window closes.
#pragma once

#include <optional>
#include <string>

#include "app/config.hpp"
#include "webkitgtk/shell.hpp"

namespace bantrel::desktop {

// What the development and test builds change; the shipped program takes the
// defaults.
struct AppVariant {
    ShellOptions shell;
    std::string signer_socket_path{kSignerSocketPath};
};

// The process's exit status.
int run_app(const AppVariant& variant = {});

// Answers a command line that asks for no window (--help, --version, or one
// that is not understood) on the standard streams and gives the exit status;
// nothing when the window is to open. Needs no display.
std::optional<int> answer_command_line(int argc, const char* const* argv);

}  // namespace bantrel::desktop
