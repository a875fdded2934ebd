// The signer's side of JSON-RPC 2.0: reads one request, finds its method and
// writes the one response, whatever the client sent.
#pragma once

#include <bantrel/result.hpp>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace bantrel::signer {

using Json = nlohmann::ordered_json;

namespace rpc_code {
inline constexpr int parse_error = -32700;
inline constexpr int invalid_request = -32600;
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_json_rpc_error = -32603;
// The signer's own codes: the user (or the signer's policy) refused, or the
// signer failed while doing the work.
inline constexpr int rejected = 1;
inline constexpr int signer_failure = 2;
}  // namespace rpc_code

struct RpcError {
    int code;
    std::string message;
};

using MethodResult = Result<Json, RpcError>;
// `params` is null when the request carries none; otherwise an object or array.
using MethodHandler = std::function<MethodResult(const Json* params)>;

class MethodTable {
public:
    void add(std::string method, MethodHandler handler);

    // The response object for one parsed request.
    Json answer(const Json& request) const;
    // The response text (compact JSON and a line end) for the request bytes.
    std::string answer_text(std::string_view request_bytes) const;

private:
    std::map<std::string, MethodHandler, std::less<>> handlers_;
};

// The response text for a request that was cut off at `limit` bytes.
std::string too_large_answer_text(std::size_t limit);

}  // namespace bantrel::signer
