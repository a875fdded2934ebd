#include <nip70/uds_client.hpp>

#include <asio/local/stream_protocol.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace bantrel::nip70 {

namespace {

using StreamProtocol = asio::local::stream_protocol;

constexpr std::size_t first_read_size = 4096;

// A socket that is non-blocking and closed on exec from its creation, owned by
// an Asio socket so that every path out of the exchange closes it. Writes go
// out with MSG_NOSIGNAL (Asio adds it to every send on Linux), so a vanished
// peer yields EPIPE instead of SIGPIPE.
bool open_socket(StreamProtocol::socket& socket) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    std::error_code ec;
    socket.assign(StreamProtocol(), fd, ec);
    if (ec) {
        ::close(fd);
        return false;
    }
    return true;
}

// The socket path lies in a directory every user may write to, so anyone
// could listen there. Only a signer run by this user (or by root, who could
// read the user's key anyway) is talked to.
bool peer_is_trusted(StreamProtocol::socket& socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(socket.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    return peer.uid == ::geteuid() || peer.uid == 0;
}

bool fits_socket_address(const std::string& path) {
    return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path) && path.find('\0') == std::string::npos;
}

}  // namespace

std::string_view to_string(UdsClientError error) {
    switch (error) {
        case UdsClientError::ServerNotRunning: return "ServerNotRunning";
        case UdsClientError::UdsSocketError: return "UdsSocketError";
        case UdsClientError::MalformedResponse: return "MalformedResponse";
    }
    return "UdsClientError?";
}

std::ostream& operator<<(std::ostream& out, UdsClientError error) { return out << to_string(error); }

asio::awaitable<Result<JsonRpcResponse, UdsClientError>> UnixDomainSocketJsonRpcClientTransport::send_request(
    JsonRpcRequest request) const {
    std::string bytes;
    try {
        bytes = write_request(request);
    } catch (const std::exception&) {
        std::fputs("Failed to serialize JSON-RPC request.\n", stderr);
        std::abort();
    }
    auto answer = co_await send_and_receive_bytes(std::move(bytes));
    if (!answer) co_return fail(answer.error());
    auto response = read_response(*answer);
    if (!response) co_return fail(UdsClientError::MalformedResponse);
    co_return std::move(*response);
}

asio::awaitable<Result<std::string, UdsClientError>> UnixDomainSocketJsonRpcClientTransport::send_and_receive_bytes(
    std::string request) const {
    auto executor = co_await asio::this_coro::executor;
    if (!fits_socket_address(socket_path_)) co_return fail(UdsClientError::ServerNotRunning);

    StreamProtocol::socket socket(executor);
    if (!open_socket(socket)) co_return fail(UdsClientError::ServerNotRunning);

    std::error_code ec;
    co_await socket.async_connect(StreamProtocol::endpoint(socket_path_),
                                  asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !peer_is_trusted(socket)) co_return fail(UdsClientError::ServerNotRunning);

    // async_write stops early without an error when a write takes no bytes;
    // anything short of the whole request is a failed exchange.
    std::size_t written =
        co_await asio::async_write(socket, asio::buffer(request), asio::redirect_error(asio::use_awaitable, ec));
    if (ec || written != request.size()) co_return fail(UdsClientError::UdsSocketError);

    socket.shutdown(StreamProtocol::socket::shutdown_send, ec);
    if (ec) co_return fail(UdsClientError::UdsSocketError);

    // The buffer grows to one byte past the bound: filling that byte is
    // enough to know the answer is too large.
    std::string answer;
    std::size_t filled = 0;
    for (;;) {
        if (filled == answer.size())
            answer.resize(std::min(std::max(first_read_size, answer.size() * 2), max_answer_bytes + 1));
        std::size_t got = co_await socket.async_read_some(asio::buffer(answer.data() + filled, answer.size() - filled),
                                                          asio::redirect_error(asio::use_awaitable, ec));
        filled += got;
        if (filled > max_answer_bytes) co_return fail(UdsClientError::MalformedResponse);
        if (ec == asio::error::eof) break;
        if (ec) co_return fail(UdsClientError::UdsSocketError);
    }
    answer.resize(filled);
    socket.close(ec);
    co_return answer;
}

}  // namespace bantrel::nip70
