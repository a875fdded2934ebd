#include "server.hpp"

#include "peer_check.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <array>
#include <exception>
#include <optional>
#include <variant>

namespace bantrel::signer {
namespace {

using asio::local::stream_protocol;

struct Request {
    std::string bytes;
    bool too_large = false;
};

// Reads until the client half-closes, keeping at most `limit` bytes. Yields
// nothing when the connection broke.
asio::awaitable<std::optional<Request>> read_request(stream_protocol::socket& socket,
                                                     std::size_t limit) {
    Request request;
    std::array<char, 16 * 1024> chunk;
    for (;;) {
        asio::error_code error;
        const std::size_t n = co_await socket.async_read_some(
            asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, error));
        if (error == asio::error::eof) co_return request;
        if (error) co_return std::nullopt;
        if (request.bytes.size() + n > limit) {
            request.too_large = true;
            co_return request;
        }
        request.bytes.append(chunk.data(), n);
    }
}

// Reads and drops up to `limit` bytes until the client half-closes.
asio::awaitable<void> discard_rest(stream_protocol::socket& socket, std::size_t limit) {
    std::array<char, 16 * 1024> chunk;
    std::size_t dropped = 0;
    while (dropped <= limit) {
        asio::error_code error;
        dropped += co_await socket.async_read_some(asio::buffer(chunk),
                                                   asio::redirect_error(asio::use_awaitable, error));
        if (error) co_return;
    }
}

asio::awaitable<void> answer_one_request(stream_protocol::socket& socket, const MethodTable& methods,
                               const ServerLimits& limits) {
    const auto request = co_await read_request(socket, limits.max_request_bytes);
    if (!request) co_return;
    // Not a conditional expression: GCC 12 mishandles co_await inside one.
    std::string answer;
    if (request->too_large) {
        answer = too_large_answer_text(limits.max_request_bytes);
    } else {
        answer = co_await methods.answer_text_async(request->bytes);
    }
    asio::error_code error;
    co_await asio::async_write(socket, asio::buffer(answer),
                               asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    socket.shutdown(stream_protocol::socket::shutdown_send, error);
    // Closing with unread input would make the client's read fail before it
    // sees the answer, so the remainder of an oversized request is drained.
    if (request->too_large) co_await discard_rest(socket, limits.max_discarded_bytes);
}

asio::awaitable<void> serve_connection(stream_protocol::socket socket, const MethodTable& methods,
                                       ServerLimits limits, uid_t own_uid, LogLine log) {
    const auto peer = peer_credentials(socket.native_handle());
    if (!peer) {
        log("refused a connection: " + peer.error());
        co_return;
    }
    if (!peer_may_connect(*peer, own_uid)) {
        log("refused a connection from user id " + std::to_string(peer->uid) + " (process " +
            std::to_string(peer->pid) + "); only user id " + std::to_string(own_uid) +
            " may use this signer");
        co_return;
    }
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer deadline(socket.get_executor(), limits.connection_deadline);
    try {
        // Whichever finishes first cancels the other; the socket closes on return.
        const auto finished = co_await (answer_one_request(socket, methods, limits) ||
                                        deadline.async_wait(asio::use_awaitable));
        if (finished.index() == 1) log("closed a connection that did not finish in time");
    } catch (const std::exception& e) {
        log(std::string("a connection failed: ") + e.what());
    }
}

}  // namespace

asio::awaitable<void> accept_connections(stream_protocol::acceptor& acceptor,
                                         const MethodTable& methods, ServerLimits limits,
                                         uid_t own_uid, LogLine log) {
    const auto executor = co_await asio::this_coro::executor;
    for (;;) {
        asio::error_code error;
        stream_protocol::socket socket =
            co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
        if (error == asio::error::operation_aborted || !acceptor.is_open()) co_return;
        if (error) {
            // Running out of descriptors and the like pass; the next accept
            // may succeed.
            log("accept failed: " + error.message());
            asio::steady_timer pause(executor, std::chrono::milliseconds(100));
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, error));
            continue;
        }
        asio::co_spawn(executor, serve_connection(std::move(socket), methods, limits, own_uid, log),
                       asio::detached);
    }
}

}  // namespace bantrel::signer
