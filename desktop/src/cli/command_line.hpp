// The program's command line: it takes only --help and --version, which are
// answered without opening a window.
#pragma once

#include <bantrel/result.hpp>

#include <span>
#include <string>
#include <string_view>

namespace bantrel::desktop {

enum class CommandLineAction { open_window, print_help, print_version };

// What the arguments after the program's name ask for; an error naming the
// first argument that is not understood.
Result<CommandLineAction, std::string> read_command_line(std::span<const std::string_view> arguments);

struct ProgramNames {
    std::string_view executable;  // "bantrel-desktop"
    std::string_view product;     // "Bantrel Desktop"
    std::string_view version;
};

std::string help_text(const ProgramNames& names);
std::string version_text(const ProgramNames& names);
// The error message with the hint to ask for help.
std::string usage_error_text(const ProgramNames& names, std::string_view error);

// The exit status of a command line that is not understood.
inline constexpr int kUsageExitStatus = 2;

}  // namespace bantrel::desktop
