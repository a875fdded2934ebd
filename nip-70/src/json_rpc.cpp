/*
 * Writes a JsonRpcRequest as JSON text and reads the bytes of an answer back into a
 * JsonRpcResponse. Reading first looks for an opening brace, then parses while a callback counts
 * names, then checks the version and the id, and last tries the result form before the error form.
 * The counts live beside the parsed object because that object no longer shows a repeat. Failures
 * travel as strings in the Result, and an answer that fits neither form gets one common message.
 */
#include <nip70/json_rpc.hpp>

#include <bantrel/json/read.hpp>

#include <cstddef>
#include <limits>
#include <unordered_map>
#include <utility>

namespace bantrel::nip70 {

namespace {

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Both "2.0" and the object {"2.0":null} pass; the number 2.0 does not, since neither branch takes
// a number.
Result<JsonRpcVersion, std::string> read_version(const Json& value) {
    if (value.is_string() && value.get_ref<const std::string&>() == json_rpc_version) return JsonRpcVersion{};
    if (value.is_object() && value.size() == 1 && value.contains(std::string(json_rpc_version)) &&
        value.at(std::string(json_rpc_version)).is_null())
        return JsonRpcVersion{};
    return fail(std::string("invalid value for `jsonrpc`: ") + value.dump() + ", expected `2.0`");
}

// Integers up to the int64 limits are accepted, but just their low 32 bits are kept: 4294967297
// becomes 1 and 2147483648 becomes -2147483648. A larger unsigned value, a fraction, a boolean, an
// array or an object falls through to the failure at the end.
Result<JsonRpcId, std::string> read_id(const Json& value) {
    auto low_bits = [](std::uint64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    // The unsigned test must come first, because is_number_integer is true for unsigned numbers as
    // well and the signed branch has no upper limit check.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return JsonRpcId::number(low_bits(v));
    } else if (value.is_number_integer()) {
        return JsonRpcId::number(low_bits(static_cast<std::uint64_t>(value.get<std::int64_t>())));
    } else if (value.is_string()) {
        return JsonRpcId::string(value.get<std::string>());
    } else if (value.is_null()) {
        return JsonRpcId::null();
    }
    return fail(std::string(invalid_id_message));
}

// Refuses a number outside the range where read_id would cut it: 2147483648 gives nullopt and
// -2147483648 is kept. A float such as 1.0 gives nullopt too.
std::optional<std::int32_t> as_int32(const Json& value) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return static_cast<std::int32_t>(v);
    } else if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(v);
    }
    return std::nullopt;
}

std::string duplicate_field(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

}  // namespace

// The Json constructor chooses the JSON type from the alternative held, so every alternative of
// the variant must be convertible to Json.
Json JsonRpcId::to_json_value() const {
    return std::visit([](const auto& v) { return Json(v); }, value);
}

Json JsonRpcStructuredValue::to_json_value() const {
    return std::visit([](const auto& v) { return Json(v); }, value);
}

JsonRpcErrorCode::Kind JsonRpcErrorCode::kind() const noexcept {
    switch (code_) {
        case parse_error_code: return Kind::ParseError;
        case invalid_request_code: return Kind::InvalidRequest;
        case method_not_found_code: return Kind::MethodNotFound;
        case invalid_params_code: return Kind::InvalidParams;
        case internal_error_code: return Kind::InternalError;
        default: return Kind::Other;
    }
}

// Empty for the codes that kind() has a name for, so a raw number comes out just when no name
// fits.
std::optional<std::int32_t> JsonRpcErrorCode::other() const noexcept {
    if (kind() == Kind::Other) return code_;
    return std::nullopt;
}

std::string write_request(const JsonRpcRequest& request) {
    Json object = Json::object();
    object["jsonrpc"] = std::string(json_rpc_version);
    object["method"] = request.method;
    // Absent params leave the member out entirely instead of writing null.
    if (request.params) object["params"] = request.params->to_json_value();
    object["id"] = request.id.to_json_value();
    // dump throws on a string that is not valid UTF-8; the socket transport's send_request catches
    // that and aborts.
    return object.dump();
}

// The caller has to pass in whether a member was repeated, because value holds one of each name by
// now. Members other than code, message and data are ignored.
Result<JsonRpcError, std::string> read_error(const Json& value, bool has_repeated_member) {
    if (!value.is_object()) return fail(std::string("invalid type for `error`: expected an object"));
    if (has_repeated_member) return fail(std::string("duplicate field in `error`"));
    auto code = value.find("code");
    if (code == value.end()) return fail(std::string("missing field `code`"));
    auto number = as_int32(*code);
    if (!number) return fail(std::string("invalid value for `code`: expected i32"));
    auto message = value.find("message");
    if (message == value.end()) return fail(std::string("missing field `message`"));
    if (!message->is_string()) return fail(std::string("invalid type for `message`: expected a string"));
    JsonRpcError error{JsonRpcErrorCode(*number), message->get<std::string>(), std::nullopt};
    // A null data member is treated like a missing one, so error.data is never set to a JSON null.
    if (auto data = value.find("data"); data != value.end() && !data->is_null()) error.data = *data;
    return error;
}

Result<JsonRpcResponse, std::string> read_response(std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size() && is_json_space(bytes[start])) ++start;
    // Empty or all-blank input ends here, before bytes[start] could read past the end.
    if (start == bytes.size()) return fail(std::string("EOF while parsing a value"));
    if (bytes[start] != '{') return fail(std::string("expected a JSON object"));

    // The parsed object keeps one of a repeated name; how often each
    // top-level name came, and whether "error" repeated one of its own, decide
    // what a repeat means.
    std::unordered_map<std::string, std::size_t> times_named;
    std::string current;
    bool error_repeats_a_member = false;
    // current remembers the top-level member being read, so a name at depth 2 can be tied to its
    // parent. In {"error":{"code":1,"code":2}} the second code sets the flag; a repeat inside
    // error.data is at depth 3 and does not.
    auto note = [&](std::size_t depth, const std::string& name, bool repeated) {
        if (depth == 1) {
            ++times_named[name];
            current = name;
        } else if (depth == 2 && repeated && current == "error") {
            error_repeats_a_member = true;
        }
    };
    auto parsed = json::read(bytes, {}, note);
    if (!parsed) return fail(std::move(parsed.error()));
    const Json& object = *parsed;
    // The pointers lead into parsed, which must outlive them. A member holding null still gives a
    // non-null pointer, so "result":null counts as a success.
    auto member = [&](const char* name) -> const Json* {
        const auto found = object.find(name);
        return found == object.end() ? nullptr : &*found;
    };
    auto repeated = [&](const char* name) {
        const auto count = times_named.find(name);
        return count != times_named.end() && count->second > 1;
    };

    // A repeated version or id fails the whole answer, while a repeat of a name not looked up here
    // is ignored.
    if (repeated("jsonrpc")) return fail(duplicate_field("jsonrpc"));
    if (repeated("id")) return fail(duplicate_field("id"));
    const Json* version_value = member("jsonrpc");
    if (!version_value) return fail(std::string("missing field `jsonrpc`"));
    auto version = read_version(*version_value);
    if (!version) return fail(std::move(version.error()));
    const Json* id_value = member("id");
    if (!id_value) return fail(std::string("missing field `id`"));
    auto id = read_id(*id_value);
    if (!id) return fail(std::move(id.error()));

    // A form whose member is given twice does not match.
    if (const Json* result = member("result"); result && !repeated("result"))
        return JsonRpcResponse{*version, std::move(*id), {JsonRpcResponseData::Success{*result}}};
    // Reached when result is absent or repeated, so a valid result wins over an error beside it.
    // The text of a failure in read_error is dropped in favour of the common message below.
    if (const Json* error = member("error"); error && !repeated("error")) {
        if (auto read = read_error(*error, error_repeats_a_member))
            return JsonRpcResponse{*version, std::move(*id), {JsonRpcResponseData::Error{std::move(*read)}}};
    }
    return fail(std::string(no_response_variant_message));
}

std::ostream& operator<<(std::ostream& out, const JsonRpcId& id) { return out << id.to_json_value().dump(); }

// Strings go through dump, which quotes and escapes them, so a line break in a message does not
// split the output.
std::ostream& operator<<(std::ostream& out, const JsonRpcResponse& response) {
    out << "JsonRpcResponse{id=" << response.id << ", ";
    if (auto* success = std::get_if<JsonRpcResponseData::Success>(&response.data.value)) {
        out << "Success " << success->result.dump();
    } else {
        const auto& error = std::get<JsonRpcResponseData::Error>(response.data.value).error;
        out << "Error code=" << error.code.code() << " message=" << Json(error.message).dump();
        if (error.data) out << " data=" << error.data->dump();
    }
    return out << "}";
}

}  // namespace bantrel::nip70
