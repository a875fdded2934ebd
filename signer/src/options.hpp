// The signer's command line.
#pragma once

#include "signer_methods.hpp"
#include "wallet_payments.hpp"

#include <nip70/protocol.hpp>

#include <bantrel/result.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bantrel::signer {

struct Options {
    std::string socket_path{nip70::default_socket_path};
    std::optional<std::string> key_file;  // the default path when absent
    bool generate = false;
    bool connect_wallet = false;     // read a NIP-47 URI from standard input and store it
    bool disconnect_wallet = false;
    bool help = false;
    SignerPolicy policy;
    PaymentSettings payments;
};

// `args` without the program name. Options take their value as the next
// argument or after "=".
Result<Options, std::string> parse_options(std::span<const std::string_view> args);

// Reads "URL", "URL:read" or "URL:write" (a ws:// or wss:// address).
Result<ConfiguredRelay, std::string> parse_relay(std::string_view text);

std::string usage_text();

}  // namespace bantrel::signer
