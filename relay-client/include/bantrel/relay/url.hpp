// Relay addresses: ws:// and wss:// URLs, read strictly.
#pragma once

#include <bantrel/result.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace bantrel::relay {

struct RelayUrl {
    bool tls = true;
    std::string host;  // lower case; an IPv6 address without its brackets
    std::uint16_t port = 443;
    std::string target;  // path and query, at least "/"

    // The Host header: the host (bracketed when IPv6) and a port other than
    // the scheme's own.
    std::string host_header() const;
    std::string text() const;
    friend bool operator==(const RelayUrl&, const RelayUrl&) = default;
};

// True for "localhost", 127.0.0.0/8 and ::1.
bool is_loopback_host(std::string_view host);

// Reads "wss://host[:port][/path][?query]" or the same with ws://. Refuses
// user information, fragments, spaces and control characters, and ws://
// (no TLS) to anything but a loopback host.
Result<RelayUrl, std::string> parse_relay_url(std::string_view text);

}  // namespace bantrel::relay
