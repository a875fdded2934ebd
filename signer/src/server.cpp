#include "server.hpp"

#include "connection_slots.hpp"
#include "peer_check.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <exception>
#include <memory>
#include <optional>

namespace bantrel::signer {
namespace {

using net::local::stream_protocol;

std::string duration_text(std::chrono::steady_clock::duration duration) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

struct Request {
    std::string bytes;
    bool too_large = false;
};

// Reads until the client half-closes, keeping at most `limit` bytes. Yields
// nothing when the connection broke.
net::awaitable<std::optional<Request>> read_request(stream_protocol::socket& socket, std::size_t limit) {
    Request request;
    std::array<char, 16 * 1024> chunk;
    for (;;) {
        error_code error;
        const std::size_t n =
            co_await socket.async_read_some(net::buffer(chunk), net::redirect_error(net::use_awaitable, error));
        if (error == net::error::eof) co_return request;
        if (error) co_return std::nullopt;
        if (request.bytes.size() + n > limit) {
            request.too_large = true;
            co_return request;
        }
        request.bytes.append(chunk.data(), n);
    }
}

// Reads and drops up to `limit` bytes until the client half-closes.
net::awaitable<void> discard_rest(stream_protocol::socket& socket, std::size_t limit) {
    std::array<char, 16 * 1024> chunk;
    std::size_t dropped = 0;
    while (dropped <= limit) {
        error_code error;
        dropped += co_await socket.async_read_some(net::buffer(chunk), net::redirect_error(net::use_awaitable, error));
        if (error) co_return;
    }
}

// Closes a connection when its time is up, ending whatever reads or writes it
// and so the coroutine that serves it. (Boost.Asio 1.74 has no awaitable
// operators to race the answer against a timer.)
class ConnectionDeadline {
public:
    ConnectionDeadline(const std::shared_ptr<stream_protocol::socket>& socket, LogLine log)
        : socket_(socket), timer_(socket->get_executor()), log_(std::move(log)) {}
    // NOLINTNEXTLINE(bugprone-exception-escape): a timer's cancel() sets no error, so it never throws
    ~ConnectionDeadline() { timer_.cancel(); }
    ConnectionDeadline(const ConnectionDeadline&) = delete;
    ConnectionDeadline& operator=(const ConnectionDeadline&) = delete;

    // Sets the time left, replacing the one set before; `what` says in the
    // log what did not come in time.
    void arm(std::chrono::steady_clock::duration timeout, std::string what) {
        timer_.expires_after(timeout);  // cancels the wait before
        // Held weakly: a connection already served is gone, not closed, even
        // when the timer's handler was queued before it went.
        timer_.async_wait([weak = socket_, log = log_, what = std::move(what)](error_code error) {
            const auto socket = weak.lock();
            if (error || !socket) return;
            log("closed a connection: " + what);
            error_code ignored;
            socket->close(ignored);
        });
    }

private:
    std::weak_ptr<stream_protocol::socket> socket_;
    net::steady_timer timer_;
    LogLine log_;
};

net::awaitable<void> answer_one_request(stream_protocol::socket& socket, const MethodTable& methods,
                                        const ServerLimits& limits, ConnectionDeadline& deadline,
                                        ConnectionSlots::Slot& slot) {
    deadline.arm(limits.request_deadline, "no whole request within " + duration_text(limits.request_deadline));
    const auto request = co_await read_request(socket, limits.max_request_bytes);
    if (!request) co_return;
    slot.mark_answering();
    deadline.arm(limits.answer_deadline, "its answer took longer than " + duration_text(limits.answer_deadline));
    // Not a conditional expression: GCC 12 mishandles co_await inside one.
    std::string answer;
    if (request->too_large) {
        answer = too_large_answer_text(limits.max_request_bytes);
    } else {
        answer = co_await methods.answer_text_async(request->bytes);
    }
    error_code error;
    co_await net::async_write(socket, net::buffer(answer), net::redirect_error(net::use_awaitable, error));
    if (error) co_return;
    socket.shutdown(stream_protocol::socket::shutdown_send, error);
    // Closing with unread input would make the client's read fail before it
    // sees the answer, so the remainder of an oversized request is drained.
    if (request->too_large) co_await discard_rest(socket, limits.max_discarded_bytes);
}

net::awaitable<void> serve_connection(stream_protocol::socket accepted, const MethodTable& methods, ServerLimits limits,
                                      uid_t own_uid, LogLine log, std::shared_ptr<ConnectionSlots> slots) {
    // Shared with the deadline, which closes it only while it is served.
    const auto socket = std::make_shared<stream_protocol::socket>(std::move(accepted));
    const auto peer = peer_credentials(socket->native_handle());
    if (!peer) {
        log("refused a connection: " + peer.error());
        co_return;
    }
    if (!peer_may_connect(*peer, own_uid)) {
        log("refused a connection from user id " + std::to_string(peer->uid) + " (process " +
            std::to_string(peer->pid) + "); only user id " + std::to_string(own_uid) + " may use this signer");
        co_return;
    }
    auto taken = slots->take(socket);
    if (taken.first_while_full) {
        log(std::to_string(limits.max_connections) +
            " connections are open: the oldest one still waiting for its request is closed for each new one");
    }
    if (!taken.slot) {
        log("refused a connection: all " + std::to_string(limits.max_connections) + " connections are being answered");
        co_return;
    }
    ConnectionDeadline deadline(socket, log);
    try {
        co_await answer_one_request(*socket, methods, limits, deadline, *taken.slot);
    } catch (const std::exception& e) {
        log(std::string("a connection failed: ") + e.what());
    }
}

}  // namespace

net::awaitable<void> accept_connections(stream_protocol::acceptor& acceptor, const MethodTable& methods,
                                        ServerLimits limits, uid_t own_uid, LogLine log) {
    const auto executor = co_await net::this_coro::executor;
    // Shared with the connections: at a stop, the loop destroys their
    // coroutines in no set order.
    const auto slots = std::make_shared<ConnectionSlots>(limits.max_connections);
    for (;;) {
        error_code error;
        stream_protocol::socket socket = co_await acceptor.async_accept(net::redirect_error(net::use_awaitable, error));
        if (error == net::error::operation_aborted || !acceptor.is_open()) co_return;
        if (error) {
            // Running out of descriptors and the like pass; the next accept
            // may succeed.
            log("accept failed: " + error.message());
            net::steady_timer pause(executor, std::chrono::milliseconds(100));
            co_await pause.async_wait(net::redirect_error(net::use_awaitable, error));
            continue;
        }
        net::co_spawn(executor, serve_connection(std::move(socket), methods, limits, own_uid, log, slots),
                      net::detached);
    }
}

}  // namespace bantrel::signer
