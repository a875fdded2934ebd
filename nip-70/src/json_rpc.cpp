#include <nip70/json_rpc.hpp>

#include <cstddef>
#include <limits>
#include <utility>

namespace bantrel::nip70 {

namespace {

// Containers nested deeper than this are refused, so that no later walk over
// a hostile answer can exhaust the stack.
constexpr std::size_t max_nesting = 128;

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One member of the response object, kept even when its name repeats.
struct RawMember {
    std::string name;
    Json value;
    bool value_has_repeated_member = false;  // the value is an object naming a member twice
};

// Collects the members of the top-level object one by one instead of merging
// repeated names, and builds each member's value as an ordered JSON value.
class ResponseObjectReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    std::vector<RawMember> members;
    std::string error;

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return add(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return add(Json(v)); }
    bool string(string_t& v) { return add(Json(std::move(v))); }
    bool binary(binary_t&) { return refuse("binary values are not JSON"); }

    bool start_object(std::size_t) {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        return open(Json::object());
    }

    bool key(string_t& name) {
        if (depth_ == 1) {
            members.push_back({std::move(name), Json(), false});
            return true;
        }
        if (depth_ == 2 && open_.back()->contains(name)) members.back().value_has_repeated_member = true;
        key_ = std::move(name);
        return true;
    }

    bool end_object() { return close(); }
    bool start_array(std::size_t) {
        if (depth_ == 0) return refuse("expected a JSON object");
        return open(Json::array());
    }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
        return refuse(e.what());
    }

private:
    std::size_t depth_ = 0;  // containers open, the top-level object included
    std::vector<Json*> open_;  // containers open below the top-level object
    std::string key_;

    bool refuse(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // Places a value in the innermost open container and returns where it lives.
    Json* place(Json value) {
        if (open_.empty()) {
            members.back().value = std::move(value);
            return &members.back().value;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A repeated name keeps its first position and takes the later value.
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }

    bool add(Json value) {
        if (depth_ == 0) return refuse("expected a JSON object");
        place(std::move(value));
        return true;
    }

    bool open(Json container) {
        if (depth_ >= max_nesting) return refuse("recursion limit exceeded");
        open_.push_back(place(std::move(container)));
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        if (!open_.empty()) open_.pop_back();
        return true;
    }
};

Result<JsonRpcVersion, std::string> read_version(const Json& value) {
    if (value.is_string() && value.get_ref<const std::string&>() == json_rpc_version) return JsonRpcVersion{};
    if (value.is_object() && value.size() == 1 && value.contains(std::string(json_rpc_version)) &&
        value.at(std::string(json_rpc_version)).is_null())
        return JsonRpcVersion{};
    return fail(std::string("invalid value for `jsonrpc`: ") + value.dump() + ", expected `2.0`");
}

Result<JsonRpcId, std::string> read_id(const Json& value) {
    auto low_bits = [](std::uint64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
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

std::string duplicate_field(std::string_view name) {
    return "duplicate field `" + std::string(name) + "`";
}

}  // namespace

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

std::optional<std::int32_t> JsonRpcErrorCode::other() const noexcept {
    if (kind() == Kind::Other) return code_;
    return std::nullopt;
}

std::string write_request(const JsonRpcRequest& request) {
    Json object = Json::object();
    object["jsonrpc"] = std::string(json_rpc_version);
    object["method"] = request.method;
    if (request.params) object["params"] = request.params->to_json_value();
    object["id"] = request.id.to_json_value();
    return object.dump();
}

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
    if (auto data = value.find("data"); data != value.end() && !data->is_null()) error.data = *data;
    return error;
}

Result<JsonRpcResponse, std::string> read_response(std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size() && is_json_space(bytes[start])) ++start;
    if (start == bytes.size()) return fail(std::string("EOF while parsing a value"));
    if (bytes[start] != '{') return fail(std::string("expected a JSON object"));

    ResponseObjectReader reader;
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &reader)) {
        if (reader.error.empty()) reader.error = "invalid JSON";
        return fail(std::move(reader.error));
    }

    std::optional<JsonRpcVersion> version;
    std::optional<JsonRpcId> id;
    std::vector<const RawMember*> set_aside;
    for (const RawMember& member : reader.members) {
        if (member.name == "jsonrpc") {
            if (version) return fail(duplicate_field("jsonrpc"));
            auto read = read_version(member.value);
            if (!read) return fail(std::move(read.error()));
            version = *read;
        } else if (member.name == "id") {
            if (id) return fail(duplicate_field("id"));
            auto read = read_id(member.value);
            if (!read) return fail(std::move(read.error()));
            id = std::move(*read);
        } else {
            set_aside.push_back(&member);
        }
    }
    if (!version) return fail(std::string("missing field `jsonrpc`"));
    if (!id) return fail(std::string("missing field `id`"));

    auto only = [&](std::string_view name) -> const RawMember* {
        const RawMember* found = nullptr;
        for (const RawMember* member : set_aside) {
            if (member->name != name) continue;
            if (found) return nullptr;  // given twice: the form does not match
            found = member;
        }
        return found;
    };
    if (const RawMember* result = only("result"))
        return JsonRpcResponse{*version, std::move(*id), {JsonRpcResponseData::Success{result->value}}};
    if (const RawMember* error = only("error")) {
        if (auto read = read_error(error->value, error->value_has_repeated_member))
            return JsonRpcResponse{*version, std::move(*id), {JsonRpcResponseData::Error{std::move(*read)}}};
    }
    return fail(std::string(no_response_variant_message));
}

std::ostream& operator<<(std::ostream& out, const JsonRpcId& id) {
    return out << id.to_json_value().dump();
}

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
