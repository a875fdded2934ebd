// Bounds of one relay connection.
#pragma once

#include <chrono>
#include <cstddef>

namespace bantrel::relay {

struct ConnectionLimits {
    // A relay message larger than this ends the connection.
    std::size_t max_message_bytes = 512 * 1024;
    // Resolving, connecting and both handshakes together.
    std::chrono::steady_clock::duration connect_timeout = std::chrono::seconds(10);
};

}  // namespace bantrel::relay
