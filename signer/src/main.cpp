// bantrel-signer: a small local Nostr signer on a Unix socket.
#include "key_file.hpp"
#include "listening_socket.hpp"
#include "options.hpp"
#include "server.hpp"
#include "signer_methods.hpp"

#include <bantrel/nostr/nip19.hpp>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using namespace bantrel::signer;

void log_line(const std::string& line) {
    std::cerr << "bantrel-signer: " << line << std::endl;
}

int run(const Options& options) {
    std::string key_path;
    if (options.key_file) {
        key_path = *options.key_file;
    } else {
        auto path = default_key_file_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        if (!path) {
            log_line(path.error());
            return 2;
        }
        key_path = *path;
    }

    if (options.generate) {
        auto key = generate_key_file(key_path);
        if (!key) {
            log_line(key.error());
            return 1;
        }
        std::cout << "created " << key_path << "\n"
                  << bantrel::nostr::encode_npub(bantrel::nostr::public_key(*key)) << std::endl;
        return 0;
    }

    auto key = load_key_file(key_path);
    if (!key) {
        log_line(key.error() + "\n(create a key with: bantrel-signer --generate --key-file " +
                 key_path + ")");
        return 1;
    }
    const std::string npub = bantrel::nostr::encode_npub(bantrel::nostr::public_key(*key));
    auto shared_key = std::make_shared<const bantrel::nostr::SecretKey>(std::move(*key));

    auto listening = ListeningSocket::open(options.socket_path);
    if (!listening) {
        log_line(listening.error());
        return 1;
    }

    asio::io_context io(1);
    asio::local::stream_protocol::acceptor acceptor(io, asio::local::stream_protocol(),
                                                    listening->release_fd());
    const MethodTable methods = make_signer_methods(shared_key, options.policy);

    asio::signal_set stop_signals(io, SIGINT, SIGTERM);
    stop_signals.async_wait([&](const asio::error_code& error, int signal) {
        if (error) return;
        log_line(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        io.stop();
    });
    asio::co_spawn(io, accept_connections(acceptor, methods, ServerLimits{}, ::geteuid(), log_line),
                   asio::detached);

    if (options.policy.wallet == WalletMode::simulated) {
        log_line("WARNING: --test-wallet: payments are simulated; no money moves and the "
                 "preimages are made up. For tests and demos only.");
    }
    std::cout << "bantrel-signer listening on " << options.socket_path << " (" << npub << ")"
              << std::endl;
    io.run();
    // The listening socket's file is removed when `listening` goes.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A client that hangs up early must cost one answer, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto options = parse_options(args);
    if (!options) {
        std::cerr << "bantrel-signer: " << options.error() << std::endl;
        return 2;
    }
    if (options->help) {
        std::cout << usage_text();
        return 0;
    }
    try {
        return run(*options);
    } catch (const std::exception& e) {
        log_line(std::string("stopped by an unexpected failure: ") + e.what());
        return 1;
    }
}
