/*
 * Wires the command table to the shell's dispatch hook, blocks in the event loop, and turns the
 * outcome into an exit status.
 */
#include "app.hpp"

#include <cstdlib>
#include <iostream>

#include "commands.hpp"
#include "shell_config.hpp"

namespace bantrel::desktop {

int run_app(ShellHooks hooks, bool use_dev_server) {
    Shell shell(std::move(hooks));
    const CommandTable commands = bridge_commands();
    // Capturing locals by reference works because invocations arrive while run() is still on this
    // stack.
    shell.set_dispatch([&commands, &shell](Invocation invocation) {
        dispatch(commands, std::move(invocation), shell.runtime());
    });
    shell.use_dev_server(use_dev_server);

    auto ran = shell.run(kShellConfig, embedded_assets());
    if (!ran) {
        std::cerr << kShellConfig.product_name << " could not run: " << ran.error() << std::endl;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace bantrel::desktop
