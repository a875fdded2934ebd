#include "options.hpp"

#include <algorithm>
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
  --socket PATH           listen here instead of /tmp/nip-70.sock
  --relay URL[:read|:write]
                          a relay for getRelays (repeatable); read and write
                          unless a suffix narrows it
  --test-wallet           simulate payments: payInvoice succeeds with a made-up
                          preimage and moves no money (tests and demos only)
  --reject                answer every signEvent and payInvoice with error
                          code 1 "Rejected", as if the user declined
  --reject-method METHOD  answer METHOD with error code 1 (repeatable)
  --fail-method METHOD    answer METHOD with error code 2 (repeatable)
  -h, --help              show this text

Without a wallet, payInvoice answers {"ErrorPaymentFailed": ...}.
SIGINT or SIGTERM stops the signer and removes its socket.
)";
}

}  // namespace bantrel::signer
