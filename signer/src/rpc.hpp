// The signer's side of JSON-RPC 2.0: reads one request, finds its method and
// writes the one response, whatever the client sent.
#pragma once

#include <nip70/json_rpc.hpp>

#include <bantrel/result.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace bantrel::signer {

using nip70::Json;

// A JSON-RPC error code (nip70::JsonRpcErrorCode) or one of the signer's own
// (nip70::Nip70ServerError), and its message.
struct RpcError {
    std::int32_t code;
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
