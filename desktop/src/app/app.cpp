#include "app/app.hpp"

#include <cstdlib>
#include <iostream>

#include "bridge/commands.hpp"
#include "bridge/runtime.hpp"

namespace bantrel::desktop {

int run_app(const AppVariant& variant) {
    // Commands run on the runtime's threads. It is stopped only once the
    // window has gone, when no answer can reach a page any more.
    Runtime runtime;
    const CommandTable commands = bridge_commands(variant.signer_socket_path);
    auto ran = run_shell(
        kShellConfig, embedded_assets(),
        [&](Invocation invocation) { dispatch(commands, std::move(invocation), runtime); }, variant.shell);
    if (!ran) {
        std::cerr << kShellConfig.product_name << " could not run: " << ran.error() << std::endl;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace bantrel::desktop
