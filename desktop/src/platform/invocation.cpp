/*
 * Reads the posted JSON text into its command, reply ids and remaining arguments, and builds the
 * script that carries an answer back by id.
 */
#include "invocation.hpp"

#include <optional>

namespace bantrel::desktop {

namespace {
// Accepts an unsigned JSON integer of at most 32 bits: 4294967295 passes, while 4294967296, -1,
// 1.0 and "7" give nothing.
std::optional<uint32_t> read_id(const Json& message, const char* name) {
    auto it = message.find(name);
    if (it == message.end() || !it->is_number_unsigned()) return std::nullopt;
    auto id = it->get<uint64_t>();
    if (id > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(id);
}
}  // namespace

std::optional<InvocationMessage> read_invocation_message(std::string_view text) {
    Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // A parse failure yields a discarded value, which is no object either, so this one test covers
    // both.
    if (!message.is_object()) return std::nullopt;
    auto callback = read_id(message, "callback");
    auto error = read_id(message, "error");
    if (!callback || !error) return std::nullopt;

    InvocationMessage out{{}, false, *callback, *error, Json::object()};
    // A missing or non-text cmd is recorded, not refused: the ids are known by now, so the caller
    // can still reject the call.
    if (auto cmd = message.find("cmd"); cmd != message.end() && cmd->is_string()) {
        out.cmd = cmd->get<std::string>();
        out.cmd_is_text = true;
    }
    for (auto& [name, value] : message.items())
        if (name != "cmd" && name != "callback" && name != "error") out.args[name] = value;
    return out;
}

std::string reply_script(uint32_t id, const Json& value) {
    const std::string name = "_" + std::to_string(id);
    // Invalid UTF-8 becomes the replacement character; the default handler would throw instead.
    const std::string literal = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return "(function(){var f=window[\"" + name + "\"];if(typeof f===\"function\"){f(" + literal +
           ");}else{console.warn(\"bantrel: the answer for " + name +
           " was dropped; the page no longer waits for it\");}})();";
}

}  // namespace bantrel::desktop
