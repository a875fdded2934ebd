#include "bridge/invocation.hpp"

#include <algorithm>
#include <optional>

namespace bantrel::desktop {

namespace {
std::optional<uint32_t> read_id(const Json& message, const char* name) {
    auto it = message.find(name);
    if (it == message.end() || !it->is_number_unsigned()) return std::nullopt;
    auto id = it->get<uint64_t>();
    if (id > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(id);
}

// The UTF-16 surrogate that the escape "\uXXXX" at `at` names: 1 for a high
// one, 2 for a low one, 0 for anything else.
int surrogate_escape(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return 0;
    unsigned value = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return 0;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    if (value >= 0xD800 && value <= 0xDBFF) return 1;
    if (value >= 0xDC00 && value <= 0xDFFF) return 2;
    return 0;
}

// JSON.stringify writes a lone surrogate of a page string (one that came from
// outside, say) as an escape that no UTF-8 text can hold, and the JSON reader
// refuses the whole message. Such escapes become U+FFFD, so the invocation is
// still read and gets its answer. Backslashes stand only inside strings, so
// stepping over escapes needs no string tracking.
std::string replace_lone_surrogates(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\\') {
            out.push_back(text[i++]);
            continue;
        }
        const int kind = surrogate_escape(text, i);
        if (kind == 1 && surrogate_escape(text, i + 6) == 2) {
            out.append(text.substr(i, 12));
            i += 12;
        } else if (kind != 0) {
            out.append("\\ufffd");
            i += 6;
        } else {
            const size_t length = std::min<size_t>(2, text.size() - i);
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}
}  // namespace

std::optional<InvocationMessage> read_invocation_message(std::string_view text) {
    Json message = Json::parse(replace_lone_surrogates(text), nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return std::nullopt;
    auto callback = read_id(message, "callback");
    auto error = read_id(message, "error");
    if (!callback || !error) return std::nullopt;

    InvocationMessage out{{}, false, *callback, *error, Json::object()};
    if (auto cmd = message.find("cmd"); cmd != message.end() && cmd->is_string()) {
        out.cmd = cmd->get<std::string>();
        out.cmd_is_text = true;
    }
    for (auto&& [name, value] : message.items())
        if (name != "cmd" && name != "callback" && name != "error") out.args[name] = std::move(value);
    return out;
}

std::string reply_script(uint32_t id, const Json& value) {
    const std::string name = "_" + std::to_string(id);
    const std::string literal = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return "(function(){var f=window[\"" + name + "\"];if(typeof f===\"function\"){f(" + literal +
           ");}else{console.warn(\"bantrel: the answer for " + name +
           " was dropped; the page no longer waits for it\");}})();";
}

}  // namespace bantrel::desktop
