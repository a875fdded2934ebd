// Assembles the shell from its configuration, the embedded assets and the
// bridge commands, and runs it until the window closes.
#pragma once

#include "platform/shell.hpp"

namespace bantrel::desktop {

// The process's exit status.
int run_app(ShellHooks hooks, bool use_dev_server);

}  // namespace bantrel::desktop
