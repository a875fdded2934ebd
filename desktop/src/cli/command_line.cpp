/*
 * Turns the arguments into an action or an error text, and builds the texts that the caller prints
 * for them. Nothing here prints or exits, so the caller decides on the stream and the exit status.
 */
#include "cli/command_line.hpp"

namespace bantrel::desktop {

Result<CommandLineAction, std::string> read_command_line(std::span<const std::string_view> arguments) {
    if (arguments.empty()) return CommandLineAction::open_window;
    const std::string_view first = arguments.front();
    CommandLineAction action;
    if (first == "--help" || first == "-h") {
        action = CommandLineAction::print_help;
    } else if (first == "--version") {
        action = CommandLineAction::print_version;
    } else if (first.starts_with("-")) {
        // A lone "-" ends up here too and is reported as an unknown option.
        return fail("unknown option '" + std::string(first) + "'");
    } else {
        return fail("unexpected argument '" + std::string(first) + "'");
    }
    // Checked after the first argument has been accepted, so the leftmost mistake is the one
    // reported: `--bad extra` complains about `--bad`, `--help extra` about `extra`.
    if (arguments.size() > 1)
        return fail("unexpected argument '" + std::string(arguments[1]) + "' after " + std::string(first));
    return action;
}

std::string help_text(const ProgramNames& names) {
    const std::string executable(names.executable);
    return "Usage: " + executable + " [--help | --version]\n\n" + std::string(names.product) +
           ": a bounty board on Nostr, in a window of its own.\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n";
}

std::string version_text(const ProgramNames& names) {
    return std::string(names.executable) + " " + std::string(names.version) + "\n";
}

std::string usage_error_text(const ProgramNames& names, std::string_view error) {
    const std::string executable(names.executable);
    return executable + ": " + std::string(error) + "\nTry '" + executable + " --help' for more information.\n";
}

}  // namespace bantrel::desktop
