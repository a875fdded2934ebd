/*
 * Routes an invocation by its command name and words the refusals for unknown names and unreadable
 * arguments. A known command takes over the invocation whole, so from then on answering the page
 * is up to its handler.
 */
#include "bridge/command_table.hpp"

namespace bantrel::desktop {

void dispatch(const CommandTable& table, Invocation invocation, Runtime& runtime) {
    auto it = table.find(invocation.cmd);
    if (it == table.end()) {
        invocation.reply.reject(unknown_command_text(invocation.cmd));
        return;
    }
    it->second(std::move(invocation), runtime);
}

std::string unknown_command_text(std::string_view name) { return "command " + std::string(name) + " not found"; }

std::string invalid_args_text(std::string_view argument, std::string_view command, std::string_view message) {
    return "invalid args `" + std::string(argument) + "` for command `" + std::string(command) +
           "`: " + std::string(message);
}

}  // namespace bantrel::desktop
