// The bridge commands the page may invoke: login, sign_event, pay_invoice.
#pragma once

#include "command_table.hpp"

namespace bantrel::desktop {

CommandTable bridge_commands();

}  // namespace bantrel::desktop
