/*
 * Carries the process through two stages that main takes in turn: the command line is answered
 * first, and only when that gives no exit status does the window open. Running it joins the fixed
 * configuration, the embedded assets and icons and the command table, and gives the shell a
 * callback that sends invocations to dispatch.
 */
#include "app/app.hpp"

#include "cli/command_line.hpp"

#include <cstdlib>
#include <iostream>

#include <string_view>
#include <vector>

#include "bridge/commands.hpp"
#include "bridge/runtime.hpp"

namespace bantrel::desktop {

int run_app(const AppVariant& variant) {
    // Commands run on the runtime's threads. It is stopped only once the
    // window has gone, when no answer can reach a page any more.
    Runtime runtime;
    const CommandTable commands = bridge_commands(variant.signer_socket_path);
    // The callback holds commands and runtime by reference, so both are declared before this call
    // and must outlive it.
    auto ran = run_shell(
        kShellConfig, embedded_assets(), embedded_icons(),
        [&](Invocation invocation) { dispatch(commands, std::move(invocation), runtime); }, variant.shell);
    if (!ran) {
        std::cerr << kShellConfig.product_name << " could not run: " << ran.error() << std::endl;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

std::optional<int> answer_command_line(int argc, const char* const* argv) {
    // Skips the program name; with argc 0 the list is simply empty.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ProgramNames names{.executable = kExecutableName, .product = kShellConfig.product_name, .version = kVersion};
    auto action = read_command_line(arguments);
    if (!action) {
        std::cerr << usage_error_text(names, action.error());
        return kUsageExitStatus;
    }
    switch (*action) {
        case CommandLineAction::open_window: return std::nullopt;
        case CommandLineAction::print_help: std::cout << help_text(names) << std::flush; break;
        case CommandLineAction::print_version: std::cout << version_text(names) << std::flush; break;
    }
    // The flushes above bring a failed write to light here, so help that could not be printed
    // exits with a failure.
    return std::cout ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace bantrel::desktop
