#include "bridge/invocation.hpp"

#include <bantrel/json/read.hpp>
#include <bantrel/json/sax.hpp>

#include <algorithm>
#include <optional>

namespace bantrel::desktop {

namespace {

std::optional<uint32_t> reply_id(const Json& value) {
    if (!value.is_number_unsigned()) return std::nullopt;
    const auto id = value.get<uint64_t>();
    if (id > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(id);
}

std::optional<uint32_t> read_id(const Json& message, const char* name) {
    auto it = message.find(name);
    if (it == message.end()) return std::nullopt;
    return reply_id(*it);
}

// Finds the reply ids of a message that is refused unread, so that the
// refusal still reaches the page. Builds nothing and stops once both are
// found, which the page's entry point writes first.
class ReplyIdScan : public json::SaxTypes {
public:
    std::optional<uint32_t> callback;
    std::optional<uint32_t> error;

    bool null() { return value(Json()); }
    bool boolean(bool) { return value(Json()); }
    bool number_integer(number_integer_t) { return value(Json()); }
    bool number_unsigned(number_unsigned_t v) { return value(Json(v)); }
    bool number_float(number_float_t, const string_t&) { return value(Json()); }
    bool string(string_t&) { return value(Json()); }
    bool binary(binary_t&) { return value(Json()); }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& name) {
        if (depth_ == 1) key_ = name == "callback" ? &callback : name == "error" ? &error : nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) { return false; }

private:
    std::size_t depth_ = 0;
    std::optional<uint32_t>* key_ = nullptr;  // the id the next top-level value is

    bool value(const Json& v) {
        if (depth_ == 1 && key_ != nullptr) *key_ = reply_id(v);
        key_ = nullptr;
        return !(callback && error);
    }
    bool open() {
        const bool go_on = depth_ == 0 || value(Json());
        ++depth_;
        return go_on;
    }
    bool close() {
        --depth_;
        return true;
    }
};

RefusedInvocation refusal(std::string_view text, std::string reason) {
    ReplyIdScan scan;
    Json::sax_parse(text.begin(), text.end(), &scan);
    std::optional<ReplyIds> reply;
    if (scan.callback && scan.error) reply = ReplyIds{*scan.callback, *scan.error};
    return {reply, "invocation refused: " + std::move(reason)};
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

Result<InvocationMessage, RefusedInvocation> read_invocation_message(std::string_view text,
                                                                     const InvocationLimits& limits) {
    if (text.size() > limits.max_bytes)
        return fail(refusal(text, "larger than " + std::to_string(limits.max_bytes) + " bytes"));
    const std::string readable = replace_lone_surrogates(text);
    auto read = json::read(readable, {.max_depth = limits.max_depth});
    if (!read) return fail(refusal(readable, std::move(read.error())));
    Json& message = *read;
    if (!message.is_object()) return fail(RefusedInvocation{std::nullopt, "invocation refused: not an object"});
    auto callback = read_id(message, "callback");
    auto error = read_id(message, "error");
    if (!callback || !error) return fail(RefusedInvocation{std::nullopt, "invocation refused: no usable reply ids"});

    InvocationMessage out{{}, false, {*callback, *error}, Json::object()};
    if (auto cmd = message.find("cmd"); cmd != message.end() && cmd->is_string()) {
        out.cmd = cmd->get<std::string>();
        out.cmd_is_text = true;
    }
    // What remains are the arguments, moved rather than copied member by
    // member (each insertion into an ordered object scans it).
    for (const char* name : {"cmd", "callback", "error"}) message.erase(name);
    out.args = std::move(message);
    return out;
}

std::string reply_text(uint32_t id, const Json& value) {
    return "[" + std::to_string(id) + "," + value.dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}

std::string reply_script(uint32_t id, const Json& value) {
    const std::string name = "_" + std::to_string(id);
    const std::string literal = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return "(function(){var f=window[\"" + name + "\"];if(typeof f===\"function\"){f(" + literal +
           ");}else{console.warn(\"bantrel: the answer for " + name +
           " was dropped; the page no longer waits for it\");}})();";
}

}  // namespace bantrel::desktop
