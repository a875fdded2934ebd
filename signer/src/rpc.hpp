// The signer's side of JSON-RPC 2.0: reads one request, finds its method and
// writes the one response, whatever the client sent.
#pragma once

#include "net.hpp"

#include <nip70/json_rpc.hpp>

#include <bantrel/result.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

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
// A method that waits (a payment); the params live until it has finished.
using AsyncMethodHandler = std::function<net::awaitable<MethodResult>(const Json* params)>;

class MethodTable {
public:
    void add(std::string method, MethodHandler handler);
    void add(std::string method, AsyncMethodHandler handler);

    // The response object for one parsed request. A method that waits gets an
    // internal error here: it is answered only by answer_async.
    Json answer(const Json& request) const;
    net::awaitable<Json> answer_async(const Json& request) const;
    // The response text (compact JSON and a line end) for the request bytes.
    std::string answer_text(std::string_view request_bytes) const;
    net::awaitable<std::string> answer_text_async(std::string_view request_bytes) const;

private:
    using Handler = std::variant<MethodHandler, AsyncMethodHandler>;
    // A request read up to its handler: either its response is already known
    // (a malformed request, an unknown method) or the handler is to be called.
    struct Call {
        Json id;
        const Handler* handler = nullptr;
        const Json* params = nullptr;
        Json response;
    };
    Call resolve(const Json& request) const;

    std::map<std::string, Handler, std::less<>> handlers_;
};

// The response text for a request that was cut off at `limit` bytes.
std::string too_large_answer_text(std::size_t limit);

}  // namespace bantrel::signer
