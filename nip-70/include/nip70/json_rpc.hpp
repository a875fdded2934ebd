// JSON-RPC 2.0 records exchanged with the local signer: the request the client
// writes and the response it reads back.
#pragma once

#include <bantrel/result.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bantrel::nip70 {

using Json = nlohmann::ordered_json;

// The version marker; its only value is written as "2.0".
inline constexpr std::string_view json_rpc_version = "2.0";
struct JsonRpcVersion {
    friend bool operator==(JsonRpcVersion, JsonRpcVersion) = default;
};

struct JsonRpcId {
    // Number (signed 32-bit), String or Null.
    std::variant<std::int32_t, std::string, std::nullptr_t> value = nullptr;

    static JsonRpcId number(std::int32_t n) { return {n}; }
    static JsonRpcId string(std::string s) { return {std::move(s)}; }
    static JsonRpcId null() { return {nullptr}; }

    Json to_json_value() const;

    friend bool operator==(const JsonRpcId&, const JsonRpcId&) = default;
};

// Params of a request: a list of values or an object with ordered members.
struct JsonRpcStructuredValue {
    using Array = std::vector<Json>;
    using Object = Json::object_t;
    std::variant<Array, Object> value;

    Json to_json_value() const;

    friend bool operator==(const JsonRpcStructuredValue&, const JsonRpcStructuredValue&) = default;
};

struct JsonRpcRequest {
    JsonRpcVersion jsonrpc;
    std::string method;
    std::optional<JsonRpcStructuredValue> params;
    JsonRpcId id;

    friend bool operator==(const JsonRpcRequest&, const JsonRpcRequest&) = default;
};

// The integer code of an error, sorted into the codes JSON-RPC 2.0 defines and
// the rest (Other). The integer is kept, so the kind can never disagree with it.
class JsonRpcErrorCode {
public:
    enum class Kind { ParseError, InvalidRequest, MethodNotFound, InvalidParams, InternalError, Other };

    static constexpr std::int32_t parse_error_code = -32700;
    static constexpr std::int32_t invalid_request_code = -32600;
    static constexpr std::int32_t method_not_found_code = -32601;
    static constexpr std::int32_t invalid_params_code = -32602;
    static constexpr std::int32_t internal_error_code = -32603;

    constexpr explicit JsonRpcErrorCode(std::int32_t code) noexcept : code_(code) {}

    static constexpr JsonRpcErrorCode parse_error() { return JsonRpcErrorCode(parse_error_code); }
    static constexpr JsonRpcErrorCode invalid_request() { return JsonRpcErrorCode(invalid_request_code); }
    static constexpr JsonRpcErrorCode method_not_found() { return JsonRpcErrorCode(method_not_found_code); }
    static constexpr JsonRpcErrorCode invalid_params() { return JsonRpcErrorCode(invalid_params_code); }
    static constexpr JsonRpcErrorCode internal_error() { return JsonRpcErrorCode(internal_error_code); }

    Kind kind() const noexcept;
    constexpr std::int32_t code() const noexcept { return code_; }
    // The held value when the kind is Other.
    std::optional<std::int32_t> other() const noexcept;

    friend constexpr bool operator==(JsonRpcErrorCode, JsonRpcErrorCode) = default;

private:
    std::int32_t code_;
};

struct JsonRpcError {
    JsonRpcErrorCode code;
    std::string message;
    std::optional<Json> data;  // never holds null: null reads as no data

    friend bool operator==(const JsonRpcError&, const JsonRpcError&) = default;
};

struct JsonRpcResponseData {
    struct Success {
        Json result;
        friend bool operator==(const Success&, const Success&) = default;
    };
    struct Error {
        JsonRpcError error;
        friend bool operator==(const Error&, const Error&) = default;
    };
    std::variant<Success, Error> value;

    friend bool operator==(const JsonRpcResponseData&, const JsonRpcResponseData&) = default;
};

struct JsonRpcResponse {
    JsonRpcVersion jsonrpc;
    JsonRpcId id;
    JsonRpcResponseData data;

    friend bool operator==(const JsonRpcResponse&, const JsonRpcResponse&) = default;
};

// Compact JSON text (no white space, no line end); members in the order
// jsonrpc, method, params (only when present), id. Throws nlohmann's
// type_error when a text is not valid UTF-8.
std::string write_request(const JsonRpcRequest& request);

// Reads one response object, surrounded by nothing but JSON white space.
// The error is a message saying why the bytes are no response.
Result<JsonRpcResponse, std::string> read_response(std::string_view bytes);

// Reads an error record from the value of a response's "error" member. A
// member repeated inside the object can only be seen while parsing, hence the
// flag.
Result<JsonRpcError, std::string> read_error(const Json& value, bool has_repeated_member = false);

inline constexpr std::string_view invalid_id_message = "Invalid JSON-RPC ID";
inline constexpr std::string_view no_response_variant_message =
    "data did not match any variant of untagged enum JsonRpcResponseData";

std::ostream& operator<<(std::ostream& out, const JsonRpcId& id);
std::ostream& operator<<(std::ostream& out, const JsonRpcResponse& response);

}  // namespace bantrel::nip70
