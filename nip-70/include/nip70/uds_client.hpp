// Carries one JSON-RPC request to the local signer over a Unix domain stream
// socket and brings back its response: one connection per request, the request
// ended by a half-close, the answer ended by the signer closing the connection.
#pragma once

#include <nip70/json_rpc.hpp>

#include <bantrel/result.hpp>

#include <asio/awaitable.hpp>

#include <concepts>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace bantrel::nip70 {

// A transport that sends a request and yields the response or its own error.
template <class T>
concept JsonRpcClientTransport = requires(const T& transport, JsonRpcRequest request) {
    typename T::error_type;
    {
        transport.send_request(std::move(request))
        } -> std::same_as<asio::awaitable<Result<JsonRpcResponse, typename T::error_type>>>;
};

// The largest answer read. Real answers are a few kilobytes; one beyond this
// is refused as MalformedResponse without reading the rest, so that a
// runaway signer costs neither the memory nor the time of reading it.
inline constexpr std::size_t max_answer_bytes = 4 * 1024 * 1024;

enum class UdsClientError {
    ServerNotRunning,   // no connection to the socket could be made
    UdsSocketError,     // writing, half-closing or reading failed
    MalformedResponse,  // the bytes read are no JSON-RPC response
};

std::string_view to_string(UdsClientError error);
std::ostream& operator<<(std::ostream& out, UdsClientError error);

class UnixDomainSocketJsonRpcClientTransport {
public:
    using error_type = UdsClientError;

    explicit UnixDomainSocketJsonRpcClientTransport(std::string socket_path) : socket_path_(std::move(socket_path)) {}

    const std::string& socket_path() const noexcept { return socket_path_; }

    // Writes the request, exchanges it and reads the answer. The response id
    // is not compared with the request's.
    asio::awaitable<Result<JsonRpcResponse, UdsClientError>> send_request(JsonRpcRequest request) const;

    // One exchange on a fresh connection: connect, write everything,
    // half-close, read to the end of the stream (MalformedResponse once more
    // than max_answer_bytes came). The socket is closed on every path, also
    // when the waiting coroutine is abandoned.
    asio::awaitable<Result<std::string, UdsClientError>> send_and_receive_bytes(std::string request) const;

private:
    std::string socket_path_;
};

static_assert(JsonRpcClientTransport<UnixDomainSocketJsonRpcClientTransport>);

}  // namespace bantrel::nip70
