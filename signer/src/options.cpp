/*
 * Turns the argument list into one Options value, or into the message of the first argument that
 * does not fit. A single pass from left to right splits off a value written after "=", matches the
 * name and stores the checked value; the first failure ends the pass and the half-filled Options
 * is dropped. Relays and method names are checked by their own helpers before they enter the
 * policy. Values that are wrong and words that are unknown pass a test for the look of a key or
 * wallet URI before an error quotes them.
 */
#include "options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace bantrel::signer {
namespace {

// Adds the relay, or widens the access of one already given.
void add_relay(std::vector<ConfiguredRelay>& relays, ConfiguredRelay relay) {
    auto same =
        std::find_if(relays.begin(), relays.end(), [&](const ConfiguredRelay& r) { return r.url == relay.url; });
    if (same == relays.end()) {
        relays.push_back(std::move(relay));
        return;
    }
    same->access.read = same->access.read || relay.access.read;
    same->access.write = same->access.write || relay.access.write;
}

// Spelled out for ASCII because std::isalnum depends on the locale and is undefined for a negative
// char, which a byte of UTF-8 text can be.
bool is_alphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Only `text` is folded to lower case, so `prefix` must already be in lower case: a capital in it
// could never match.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A wallet connection (its secret rides in the URI) or a key in any of its
// spellings: nsec, ncryptsec, or a long run of hex or bech32 letters.
bool looks_like_secret(std::string_view word) {
    // "secret=" is looked for anywhere in the word, so a wallet URI is still caught when its
    // scheme is mistyped or an option name stands before it.
    if (starts_with_ignoring_case(word, "nostr+walletconnect:") || word.find("secret=") != word.npos) return true;
    if (starts_with_ignoring_case(word, "nsec1") || starts_with_ignoring_case(word, "ncryptsec1")) return true;
    // The run starts again at each character that is not a letter or digit. The longest run in
    // "/home/ann/signer/key" is 6, so that path may be shown, while 64 hex digits are recognised
    // at the 32nd.
    std::size_t run = 0;
    for (char c : word) {
        run = is_alphanumeric(c) ? run + 1 : 0;
        if (run >= 32) return true;
    }
    return false;
}

// An argument this program does not know may be a secret typed in the wrong
// place: URIs and keys are named by position only, never echoed.
std::string unknown_argument(std::size_t position, std::string_view word) {
    // A colon alone is enough to withhold the word, so a misplaced relay address is hidden too.
    // The position counts from 0 and people count from 1: args[2] is reported as argument 3.
    if (looks_like_secret(word) || word.find(':') != word.npos) {
        return "unknown argument " + std::to_string(position + 1) +
               " (not shown: it looks like a URI or a key; a wallet URI goes on standard input of "
               "--connect-wallet, a key on standard input of --import); see --help";
    }
    return "unknown option \"" + std::string(word) + "\"; see --help";
}

// A value quoted in an error, unless it may be a secret.
std::string shown(std::string_view value) {
    if (looks_like_secret(value)) return "(a value not shown: it looks like a key or a wallet URI)";
    return "\"" + std::string(value) + "\"";
}

// The error lists the accepted names from the same table the check uses, so a method added there
// is accepted and listed at once.
Result<std::string, std::string> known_method(std::string_view option, std::string_view name) {
    const auto& methods = nip70::method::all;
    if (std::find(methods.begin(), methods.end(), name) == methods.end()) {
        std::string list;
        for (std::string_view method : methods) list += (list.empty() ? "" : ", ") + std::string(method);
        return fail(std::string(option) + ": unknown method " + shown(name) + " (" + list + ")");
    }
    return std::string(name);
}

// Nothing returned means "not a mode option", and the parser goes on to its other names.
// Mode::serve has no option: it is what remains when none of these is given.
std::optional<Mode> mode_of_option(std::string_view name) {
    if (name == "--generate") return Mode::generate;
    if (name == "--import") return Mode::import_key;
    if (name == "--show-npub") return Mode::show_npub;
    if (name == "--connect-wallet") return Mode::connect_wallet;
    if (name == "--disconnect-wallet") return Mode::disconnect_wallet;
    return std::nullopt;
}

// A whole number from 1 to `max`.
Result<std::uint64_t, std::string> positive_number(std::string_view option, std::string_view text, std::uint64_t max) {
    // std::from_chars skips no spaces and takes no plus sign, nor a minus sign for an unsigned
    // type, so " 5", "+5" and "-1" fail at once, as does empty text. "12x" stops at the x and
    // fails because `end` is short of the text's end; a number too big for 64 bits comes back as
    // an error, not wrapped.
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > max) {
        return fail(std::string(option) + ": " + shown(text) + " is not a whole number from 1 to " +
                    std::to_string(max));
    }
    return value;
}

}  // namespace

Result<ConfiguredRelay, std::string> parse_relay(std::string_view text) {
    // Without a suffix the relay is for both reading and writing.
    ConfiguredRelay relay{std::string(text), {true, true}};
    if (text.ends_with(":read")) {
        relay = {std::string(text.substr(0, text.size() - 5)), {true, false}};
    } else if (text.ends_with(":write")) {
        relay = {std::string(text.substr(0, text.size() - 6)), {false, true}};
    }
    // Taken only now, because the assignments above replace the string this view points into.
    const std::string_view url = relay.url;
    const std::size_t scheme = url.starts_with("wss://") ? 6 : url.starts_with("ws://") ? 5 : 0;
    if (scheme == 0 || url.size() == scheme || url.find_first_of(" \t\r\n\"") != std::string_view::npos) {
        return fail("--relay: " + shown(text) +
                    " is not a ws:// or wss:// address (optionally ending in :read or :write)");
    }
    return relay;
}

// A repeated option with a single value keeps the last one, while relays and methods add up.
// --help does not end the pass, so a wrong argument after it is still an error.
Result<Options, std::string> parse_options(std::span<const std::string_view> args) {
    Options options;
    // The option that chose the mode, for the message when two do.
    std::optional<std::string_view> mode_option;
    // Giving the same mode option twice is accepted; two different ones are refused whichever
    // comes first, and the message names both.
    auto set_mode = [&](std::string_view option, Mode mode) -> Result<Ok, std::string> {
        if (mode_option && *mode_option != option) {
            return fail(std::string(*mode_option) + " and " + std::string(option) +
                        ": --generate, --import, --show-npub, --connect-wallet and --disconnect-wallet go one "
                        "at a time");
        }
        mode_option = option;
        options.mode = mode;
        return Ok{};
    };
    // Counted by index because value() below moves `i` past an argument it takes.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inline_value;
        // Only the first "=" splits, so "--socket=a=b" has the value "a=b". A word that does not
        // begin with "--" stays whole, which makes "-h=x" an unknown argument.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            inline_value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Call it at most once per option: without an inline value each call uses up an argument.
        // The next argument is taken whatever it looks like, so "--socket --help" names a socket
        // "--help". "--socket=" has a value, an empty one, and does not reach for the next
        // argument.
        auto value = [&]() -> Result<std::string_view, std::string> {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) return fail(std::string(name) + " needs a value");
            return args[++i];
        };
        // Refuses "--generate=x" rather than dropping the value unseen.
        auto flag = [&]() -> Result<Ok, std::string> {
            if (inline_value) return fail(std::string(name) + " takes no value");
            return Ok{};
        };
        if (name == "--help" || name == "-h") {
            if (auto f = flag(); !f) return fail(f.error());
            options.help = true;
        } else if (const auto mode = mode_of_option(name)) {
            if (auto f = flag(); !f) return fail(f.error());
            if (auto set = set_mode(name, *mode); !set) return fail(set.error());
        } else if (name == "--max-connections") {
            auto v = value();
            if (!v) return fail(v.error());
            auto count = positive_number(name, *v, 100'000);
            if (!count) return fail(count.error());
            // The limit of 100,000 keeps this cast from losing digits even where size_t has 32
            // bits.
            options.max_connections = static_cast<std::size_t>(*count);
        } else if (name == "--request-timeout") {
            auto v = value();
            if (!v) return fail(v.error());
            auto seconds = positive_number(name, *v, 3600);
            if (!seconds) return fail(seconds.error());
            // At most an hour, which any std::chrono::seconds can hold.
            options.request_timeout = std::chrono::seconds(*seconds);
        } else if (name == "--wallet-timeout") {
            auto v = value();
            if (!v) return fail(v.error());
            auto seconds = positive_number(name, *v, 3600);
            if (!seconds) return fail(seconds.error());
            options.payments.answer_timeout = std::chrono::seconds(*seconds);
        } else if (name == "--max-payment-sats" || name == "--max-daily-sats") {
            // Both limits share the parsing, and the name picks the field at the end. The bound is
            // in sats: 21,000,000 times 100,000,000. Zero is refused, so a limit cannot be used to
            // switch payments off.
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
            // Fills the same set as --reject-method, so the two options combine in either order.
            options.policy.rejected_methods.insert(signing_methods.begin(), signing_methods.end());
        } else if (name == "--socket" || name == "--key-file") {
            auto v = value();
            if (!v) return fail(v.error());
            // Reached by "--socket=" as well as by an empty argument of its own.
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
            // A reference, so that the insert below changes the policy and not a copy of the set.
            auto& methods =
                name == "--reject-method" ? options.policy.rejected_methods : options.policy.failing_methods;
            methods.insert(std::move(*method));
        } else {
            // Passes the whole word, not `name`, which has lost what followed "=": a key in
            // "--foo=..." must count in the test too. No value was taken on this path, so `i` is
            // still the word's own position.
            return fail(unknown_argument(i, args[i]));
        }
    }
    return options;
}

// The text is in two literals so that the default socket path comes from the constant the parser
// uses. The other defaults are typed in by hand: a change to the connection limit or request
// timeout in Options, or to the amounts in Budget, needs the same change here.
std::string usage_text() {
    return R"(Usage: bantrel-signer [OPTIONS]

A local Nostr signer for Bantrel Desktop. It holds your secret key and answers
JSON-RPC 2.0 requests (getPublicKey, signEvent, payInvoice, getRelays) on a
Unix socket, one request per connection, for processes of your own user only.

Options:
  --generate              create a new key file (mode 0600; never overwrites)
                          and print its npub, then exit
  --import                create the key file from a key you already have,
                          read from standard input, never from an argument:
                          an nsec1..., 64 hexadecimal digits, or an
                          ncryptsec1... (NIP-49), whose password is asked on
                          the terminal without echo, or, when standard input
                          is not a terminal, read from the line after the key;
                          never overwrites; prints the npub, then exits
                            bantrel-signer --import < my-key.txt
  --show-npub             print the npub of the key file, then exit
  --key-file PATH         the secret key file (64 hex digits); default
                          $XDG_CONFIG_HOME/bantrel-signer/key or
                          ~/.config/bantrel-signer/key
  --socket PATH           listen here instead of )" +
           std::string(nip70::default_socket_path) + R"(
  --relay URL[:read|:write]
                          a relay for getRelays (repeatable); read and write
                          unless a suffix narrows it
  --connect-wallet        read a Nostr Wallet Connect URI
                          (nostr+walletconnect://...) from standard input,
                          never as an argument, check it and store it beside
                          the key (mode 0600); payInvoice then pays through
                          that wallet:
                            bantrel-signer --connect-wallet < uri.txt
  --disconnect-wallet     remove the stored wallet connection
  --max-payment-sats N    refuse a payment over N sats (default 100000)
  --max-daily-sats N      refuse a payment that would take the payments of the
                          last 24 hours over N sats (default 500000); the
                          payment log beside the key keeps them across restarts
  --max-connections N     serve at most N connections at once (default 64);
                          past that, the oldest one still waiting for its
                          request is closed
  --request-timeout SECONDS
                          close a connection whose request has not arrived
                          this soon (default 5); a payment's wait for the
                          wallet is not counted in it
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

The key's folder must belong to you and be closed to writing by group and
others (chmod 700): it also holds the wallet and the payment log.
Secrets (the wallet URI, a key) go on standard input: an argument shows in
the process list and the shell's history, and is never echoed back.
Without a connected wallet, payInvoice answers {"ErrorPaymentFailed": ...}.
SIGINT or SIGTERM stops the signer and removes its socket.
)";
}

}  // namespace bantrel::signer
