// bantrel-signer: a small local Nostr signer on a Unix socket.
#include "dump_protection.hpp"
#include "file_lock.hpp"
#include "key_file.hpp"
#include "key_folder.hpp"
#include "key_text.hpp"
#include "listening_socket.hpp"
#include "options.hpp"
#include "private_file.hpp"
#include "secret_input.hpp"
#include "server.hpp"
#include "signer_methods.hpp"
#include "wallet_budget.hpp"
#include "wallet_encryption.hpp"
#include "wallet_file.hpp"
#include "wallet_payments.hpp"

#include <bantrel/nostr/nip19.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using namespace bantrel::signer;
using bantrel::Result;

void log_line(const std::string& line) { std::cerr << "bantrel-signer: " << line << std::endl; }

std::string relay_list(const bantrel::nwc::WalletConnection& connection) {
    std::string out;
    for (const auto& url : connection.relays) out += (out.empty() ? "" : ", ") + url.text();
    return out;
}

// The wallet's own limit, asked once the connection is stored; whatever
// happens there, the connection stands.
void tell_wallet_budget(bantrel::nwc::WalletConnection connection, const std::string& wallet_path) {
    const auto note =
        budget_note(ask_wallet_budget(std::move(connection), wallet_encryption_path(wallet_path), log_line));
    if (note.failure) {
        log_line(note.text);
    } else {
        std::cout << note.text << std::endl;
    }
}

// The URI comes on standard input, so it never shows in a process list or a
// shell's history.
int connect_wallet_from_input(const std::string& wallet_path) {
    constexpr std::size_t max_input = 16 * 1024;
    std::string input;
    char chunk[1024];
    while (input.size() <= max_input && std::cin.read(chunk, sizeof chunk).gcount() > 0) {
        input.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
    }
    if (input.size() > max_input) {
        wipe(input);
        log_line("not a wallet connection: the input is longer than any connection URI");
        return 1;
    }
    auto connection = connect_wallet(wallet_path, input);
    wipe(input);
    if (!connection) {
        log_line(connection.error());
        return 1;
    }
    std::cout << "wallet " << connection->wallet.to_hex() << " connected (" << relay_list(*connection)
              << "); stored in " << wallet_path << std::endl;
    tell_wallet_budget(std::move(*connection), wallet_path);
    return 0;
}

Result<std::string, std::string> key_path_of(const Options& options) {
    if (options.key_file) return *options.key_file;
    return default_key_file_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string npub_of(const bantrel::nostr::SecretKey& key) {
    return bantrel::nostr::encode_npub(bantrel::nostr::public_key(key));
}

int generate(const std::string& key_path) {
    auto key = generate_key_file(key_path);
    if (!key) {
        log_line(key.error());
        return 1;
    }
    std::cout << "created " << key_path << "\n" << npub_of(*key) << std::endl;
    return 0;
}

// The key comes on standard input, never as an argument (a process list and
// a shell's history show those). An ncryptsec's password is the next line,
// or asked on the terminal.
int import_key(const std::string& key_path) {
    if (auto free = check_no_key_file(key_path); !free) {
        log_line(free.error());
        return 1;
    }
    auto text = read_secret_line(STDIN_FILENO, "Your key (nsec1..., ncryptsec1... or 64 hex digits; not shown): ");
    if (!text) {
        log_line("no key imported: " + text.error());
        return 1;
    }
    const auto spelling = key_spelling(*text);
    if (!spelling) {
        wipe(*text);
        log_line("no key imported: " + spelling.error());
        return 1;
    }
    std::string password;
    if (*spelling == KeySpelling::ncryptsec) {
        auto line = read_secret_line(STDIN_FILENO, "The ncryptsec's password (not shown): ");
        if (!line) {
            wipe(*text);
            log_line("no key imported: the password of the ncryptsec: " + line.error());
            return 1;
        }
        password = std::move(*line);
    }
    auto key = read_key_text(*text, password);
    wipe(*text);
    wipe(password);
    if (!key) {
        log_line("no key imported: " + key.error());
        return 1;
    }
    if (auto stored = store_key_file(key_path, *key); !stored) {
        log_line(stored.error());
        return 1;
    }
    std::cout << "created " << key_path << "\n" << npub_of(*key) << std::endl;
    return 0;
}

int show_npub(const std::string& key_path) {
    auto key = load_key_file(key_path);
    if (!key) {
        log_line(key.error());
        return 1;
    }
    std::cout << npub_of(*key) << std::endl;
    return 0;
}

int disconnect(const std::string& wallet_path) {
    if (auto removed = disconnect_wallet(wallet_path); !removed) {
        log_line(removed.error());
        return 1;
    }
    std::cout << "wallet disconnected (" << wallet_path << " removed)" << std::endl;
    return 0;
}

int serve(const Options& options, const std::string& key_path) {
    auto key = load_key_file(key_path);
    if (!key) {
        log_line(key.error() + "\n(create a key with: bantrel-signer --generate --key-file " + key_path +
                 "\n or bring yours with: bantrel-signer --import --key-file " + key_path + " < file-holding-it)");
        return 1;
    }
    // Taken once the key (and so its folder) is known to exist, and held for
    // the signer's life: a second signer on this key (and so on its payment
    // log) would spend the budget a second time.
    auto key_lock = FileLock::for_key(key_path);
    if (!key_lock) {
        log_line(key_lock.error());
        return 1;
    }
    const std::string npub = npub_of(*key);
    auto shared_key = std::make_shared<const bantrel::nostr::SecretKey>(std::move(*key));

    const std::string wallet_path = wallet_file_path(key_path);
    auto wallet = load_wallet(wallet_path);
    if (!wallet) {
        log_line(wallet.error());
        return 1;
    }
    if (*wallet && options.policy.wallet == WalletMode::simulated) {
        log_line("--test-wallet cannot be used while a wallet is connected (" + wallet_path + ")");
        return 2;
    }
    ServerLimits limits;
    limits.max_connections = options.max_connections;
    limits.request_deadline = options.request_timeout;
    // Before `io`: the coroutines that `io` still holds when it goes (a
    // payment waiting for the wallet) refer to it.
    std::shared_ptr<WalletPayments> payments;
    if (*wallet) {
        auto ledger = PaymentLedger::open(payment_log_path(key_path));
        if (!ledger) log_line("payments are refused until the payment log is repaired: " + ledger.error());
        log_line("payments go through the wallet " + (*wallet)->wallet.to_hex() + " (" + relay_list(**wallet) +
                 "); budget " + std::to_string(options.payments.budget.per_payment_sat) + " sats a payment, " +
                 std::to_string(options.payments.budget.per_day_sat) + " sats in any 24 hours");
        payments = std::make_shared<WalletPayments>(std::move(**wallet), std::move(ledger), options.payments, log_line,
                                                    wallet_encryption_path(wallet_path));
        // A payment's answer may take as long as the wallet is given.
        limits.answer_deadline =
            std::max(limits.answer_deadline, payments->longest_payment() + std::chrono::seconds(10));
    } else if (options.policy.wallet == WalletMode::none) {
        log_line(
            "payments are off: no wallet is connected; connect one with: bantrel-signer "
            "--connect-wallet --key-file " +
            key_path + " < file-holding-the-nostr+walletconnect-URI");
    }

    auto listening = ListeningSocket::open(options.socket_path);
    if (!listening) {
        log_line(listening.error());
        return 1;
    }

    // One thread: the wallet client's coroutines run here too.
    net::io_context io(1);
    net::local::stream_protocol::acceptor acceptor(io, net::local::stream_protocol(), listening->release_fd());
    const MethodTable methods = make_signer_methods(shared_key, options.policy, payments);

    net::signal_set stop_signals(io, SIGINT, SIGTERM);
    stop_signals.async_wait([&](const error_code& error, int signal) {
        if (error) return;
        log_line(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        io.stop();
    });
    net::co_spawn(io, accept_connections(acceptor, methods, limits, ::geteuid(), log_line), net::detached);

    if (options.policy.wallet == WalletMode::simulated) {
        log_line(
            "WARNING: --test-wallet: payments are simulated; no money moves and the "
            "preimages are made up. For tests and demos only.");
    }
    std::cout << "bantrel-signer listening on " << options.socket_path << " (" << npub << ")" << std::endl;
    io.run();
    // The listening socket's file is removed when `listening` goes.
    return 0;
}

int run(const Options& options) {
    auto key_path = key_path_of(options);
    if (!key_path) {
        log_line(key_path.error());
        return 2;
    }
    // Every mode reads or writes in the key's folder: one others may write in
    // could hand the signer a key, a wallet or an emptied payment log.
    if (auto folder = check_key_folder(*key_path); !folder) {
        log_line(folder.error());
        return 1;
    }
    switch (options.mode) {
        case Mode::generate: return generate(*key_path);
        case Mode::import_key: return import_key(*key_path);
        case Mode::show_npub: return show_npub(*key_path);
        case Mode::connect_wallet: return connect_wallet_from_input(wallet_file_path(*key_path));
        case Mode::disconnect_wallet: return disconnect(wallet_file_path(*key_path));
        case Mode::serve: return serve(options, *key_path);
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any secret is read: a crash must not write the key or the wallet
    // secret to a core file.
    if (auto no_dumps = forbid_core_dumps(); !no_dumps) {
        log_line(no_dumps.error());
        return 1;
    }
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
