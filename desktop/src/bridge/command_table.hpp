// The bridge commands by name, and the dispatch that starts them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/invocation.hpp"
#include "bridge/runtime.hpp"

namespace bantrel::desktop {

// Starts a command: reads its arguments (rejecting the invocation when they
// are unreadable) and hands the work to the runtime. Returns at once.
using CommandHandler = std::function<void(Invocation, Runtime&)>;

// Names are matched exactly, case included.
using CommandTable = std::map<std::string, CommandHandler, std::less<>>;

// On the main thread, for every invocation of the page.
void dispatch(const CommandTable& table, Invocation invocation, Runtime& runtime);

std::string unknown_command_text(std::string_view name);
std::string invalid_args_text(std::string_view argument, std::string_view command, std::string_view message);

}  // namespace bantrel::desktop
