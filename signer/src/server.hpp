// Serves the signer's socket: one request per connection, read to the
// client's half-close, one answer, then the signer closes.
#pragma once

#include "net.hpp"
#include "rpc.hpp"

#include <boost/asio/local/stream_protocol.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace bantrel::signer {

struct ServerLimits {
    // A request larger than this is answered with an error, unread.
    std::size_t max_request_bytes = 1024 * 1024;
    // What is discarded after an oversized request so that the client can
    // still read the answer; the connection is closed beyond it.
    std::size_t max_discarded_bytes = 16 * 1024 * 1024;
    // A request must have arrived (the client half-closed) this soon after
    // its connection, so a client that never finishes holds nothing for long.
    std::chrono::steady_clock::duration request_deadline = std::chrono::seconds(5);
    // Once it has, its answer may take this long (a payment waits for the
    // wallet); past that the connection is closed.
    std::chrono::steady_clock::duration answer_deadline = std::chrono::seconds(60);
    // Connections served at once; a new one past this closes the oldest one
    // still waiting for its request.
    std::size_t max_connections = 64;
};

using LogLine = std::function<void(const std::string&)>;

// Accepts connections until the acceptor is closed; each connection is served
// by a coroutine of its own on the acceptor's executor.
net::awaitable<void> accept_connections(net::local::stream_protocol::acceptor& acceptor, const MethodTable& methods,
                                        ServerLimits limits, uid_t own_uid, LogLine log);

}  // namespace bantrel::signer
