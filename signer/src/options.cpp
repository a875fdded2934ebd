#include "options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace bantrel::signer {
namespace {

// Adds the relay, or widens the access of one already given.
void add_relay(std::vector<ConfiguredRelay>& relays, ConfiguredRelay relay) {
    auto same = std::find_if(relays.begin(), relays.end(),
                             [&](const ConfiguredRelay& r) { return r.url == relay.url; });
    if (same == relays.end()) {
        relays.push_back(std::move(relay));
        return;
    }
    same->access.read = same->access.read || relay.access.read;
    same->access.write = same->access.write || relay.access.write;
}

Result<std::string, std::string> known_method(std::string_view option, std::string_view name) {
    const auto& methods = nip70::method::all;
    if (std::find(methods.begin(), methods.end(), name) == methods.end()) {
        std::string list;
        for (std::string_view method : methods) list += (list.empty() ? "" : ", ") + std::string(method);
        return fail(std::string(option) + ": unknown method \"" + std::string(name) + "\" (" + list + ")");
    }
    return std::string(name);
}

// A whole number from 1 to `max`.
Result<std::uint64_t, std::string> positive_number(std::string_view option, std::string_view text,
                                                   std::uint64_t max) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > max) {
        return fail(std::string(option) + ": \"" + std::string(text) + "\" is not a whole number from 1 to " +
                    std::to_string(max));
    }
    return value;
}

}  // namespace

Result<ConfiguredRelay, std::string> parse_relay(std::string_view text) {
    ConfiguredRelay relay{std::string(text), {true, true}};
    if (text.ends_with(":read")) {
        relay = {std::string(text.substr(0, text.size() - 5)), {true, false}};
    } else if (text.ends_with(":write")) {
        relay = {std::string(text.substr(0, text.size() - 6)), {false, true}};
    }
    const std::string_view url = relay.url;
    const std::size_t scheme = url.starts_with("wss://") ? 6 : url.starts_with("ws://") ? 5 : 0;
    if (scheme == 0 || url.size() == scheme ||
        url.find_first_of(" \t\r\n\"") != std::string_view::npos) {
        return fail("--relay: \"" + std::string(text) +
                    "\" is not a ws:// or wss:// address (optionally ending in :read or :write)");
    }
    return relay;
}

Result<Options, std::string> parse_options(std::span<const std::string_view> args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inline_value;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            inline_value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        auto value = [&]() -> Result<std::string_view, std::string> {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) return fail(std::string(name) + " needs a value");
            return args[++i];
        };
        auto flag = [&]() -> Result<Ok, std::string> {
            if (inline_value) return fail(std::string(name) + " takes no value");
            return Ok{};
        };
        if (name == "--help" || name == "-h") {
            if (auto f = flag(); !f) return fail(f.error());
            options.help = true;
        } else if (name == "--generate") {
            if (auto f = flag(); !f) return fail(f.error());
            options.generate = true;
        } else if (name == "--connect-wallet" || name == "--disconnect-wallet") {
            if (auto f = flag(); !f) return fail(f.error());
            (name == "--connect-wallet" ? options.connect_wallet : options.disconnect_wallet) = true;
        } else if (name == "--wallet-timeout") {
            auto v = value();
            if (!v) return fail(v.error());
            auto seconds = positive_number(name, *v, 3600);
            if (!seconds) return fail(seconds.error());
            options.payments.answer_timeout = std::chrono::seconds(*seconds);
        } else if (name == "--max-payment-sats" || name == "--max-daily-sats") {
            auto v = value();
            if (!v) return fail(v.error());
            // 21 million bitcoin, the most there can ever be.
            auto sats = positive_number(name, *v, 2'100'000'000'000'000);
            if (!sats) return fail(sats.error());
            (name == "--max-payment-sats" ? options.payments.budget.per_payment_sat
                                          : options.payments.budget.per_day_sat) = *sats;
        } else if (name == "--test-wallet") {
            if (auto f = flag(); !f) return fail(f.error());
            options.policy.wallet = WalletMode::simulated;
        } else if (name == "--reject") {
            if (auto f = flag(); !f) return fail(f.error());
            options.policy.rejected_methods.insert(signing_methods.begin(), signing_methods.end());
        } else if (name == "--socket" || name == "--key-file") {
            auto v = value();
            if (!v) return fail(v.error());
            if (v->empty()) return fail(std::string(name) + " needs a non-empty path");
            if (name == "--socket") {
                options.socket_path = *v;
            } else {
                options.key_file = std::string(*v);
            }
        } else if (name == "--relay") {
            auto v = value();
            if (!v) return fail(v.error());
            auto relay = parse_relay(*v);
            if (!relay) return fail(relay.error());
            add_relay(options.policy.relays, std::move(*relay));
        } else if (name == "--reject-method" || name == "--fail-method") {
            auto v = value();
            if (!v) return fail(v.error());
            auto method = known_method(name, *v);
            if (!method) return fail(method.error());
            auto& methods = name == "--reject-method" ? options.policy.rejected_methods
                                                      : options.policy.failing_methods;
            methods.insert(std::move(*method));
        } else {
            return fail("unknown option \"" + std::string(args[i]) + "\"; see --help");
        }
    }
    if (int{options.generate} + int{options.connect_wallet} + int{options.disconnect_wallet} > 1) {
        return fail(std::string("--generate, --connect-wallet and --disconnect-wallet go one at a time"));
    }
    return options;
}

std::string usage_text() {
    return R"(Usage: bantrel-signer [OPTIONS]

A local Nostr signer for Bantrel Desktop. It holds your secret key and answers
JSON-RPC 2.0 requests (getPublicKey, signEvent, payInvoice, getRelays) on a
Unix socket, one request per connection, for processes of your own user only.

Options:
  --generate              create a new key file (mode 0600; never overwrites)
                          and print its npub, then exit
  --key-file PATH         the secret key file (64 hex digits); default
                          $XDG_CONFIG_HOME/bantrel-signer/key or
                          ~/.config/bantrel-signer/key
  --socket PATH           listen here instead of )" + std::string(nip70::default_socket_path) + R"(
  --relay URL[:read|:write]
                          a relay for getRelays (repeatable); read and write
                          unless a suffix narrows it
  --connect-wallet        read a Nostr Wallet Connect URI
                          (nostr+walletconnect://...) from standard input,
                          check it and store it beside the key (mode 0600);
                          payInvoice then pays through that wallet
  --disconnect-wallet     remove the stored wallet connection
  --max-payment-sats N    refuse a payment over N sats (default 100000)
  --max-daily-sats N      refuse a payment that would take the payments of the
                          last 24 hours over N sats (default 500000); the
                          payment log beside the key keeps them across restarts
  --wallet-timeout SECONDS
                          how long a payment waits for the wallet's answer
                          (default 60); after that its status is unknown and
                          the invoice is never sent again
  --test-wallet           simulate payments: payInvoice succeeds with a made-up
                          preimage and moves no money (tests and demos only)
  --reject                answer every signEvent and payInvoice with error
                          code 1 "Rejected", as if the user declined
  --reject-method METHOD  answer METHOD with error code 1 (repeatable)
  --fail-method METHOD    answer METHOD with error code 2 (repeatable)
  -h, --help              show this text

Without a connected wallet, payInvoice answers {"ErrorPaymentFailed": ...}.
SIGINT or SIGTERM stops the signer and removes its socket.
)";
}

}  // namespace bantrel::signer
