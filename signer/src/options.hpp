// The signer's command line.
#pragma once

#include "signer_methods.hpp"
#include "wallet_payments.hpp"

#include <nip70/protocol.hpp>

#include <bantrel/result.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bantrel::signer {

// What one run of the program does.
enum class Mode {
    serve,              // answer requests on the socket
    generate,           // write a new key file
    import_key,         // write a key file from a key read on standard input
    show_npub,          // print the key's npub
    connect_wallet,     // read a NIP-47 URI from standard input and store it
    disconnect_wallet,  // remove the stored wallet connection
};

struct Options {
    Mode mode = Mode::serve;
    bool help = false;
    std::string socket_path{nip70::default_socket_path};
    std::optional<std::string> key_file;  // the default path when absent
    SignerPolicy policy;
    PaymentSettings payments;
    // Connections served at once, and how soon a request must arrive.
    std::size_t max_connections = 64;
    std::chrono::seconds request_timeout{5};
};

// `args` without the program name. Options take their value as the next
// argument or after "=".
Result<Options, std::string> parse_options(std::span<const std::string_view> args);

// Reads "URL", "URL:read" or "URL:write" (a ws:// or wss:// address).
Result<ConfiguredRelay, std::string> parse_relay(std::string_view text);

std::string usage_text();

}  // namespace bantrel::signer
