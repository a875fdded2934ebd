// The bridge commands the page may invoke: login, sign_event, pay_invoice.
#pragma once

#include <string>

#include "bridge/command_table.hpp"

namespace bantrel::desktop {

// Each invocation gets a signer client of its own, on `signer_socket_path`.
CommandTable bridge_commands(const std::string& signer_socket_path);

}  // namespace bantrel::desktop
