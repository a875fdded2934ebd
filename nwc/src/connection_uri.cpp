/*
 * Turns a wallet connection URI into a WalletConnection and back. parse_connection_uri checks the
 * length and scheme, takes the wallet key before the '?', then walks the query once, gathering
 * relays and the secret; it asks for both only after that walk, so the parameters may come in
 * either order. connection_uri writes the key, the relays in their stored order and the secret
 * last. percent_decode undoes percent_encode byte for byte, so relay addresses survive the round
 * trip.
 */
#include <bantrel/nwc/connection_uri.hpp>

#include <bantrel/nostr/hex.hpp>

#include <openssl/crypto.h>

#include <algorithm>
#include <optional>

namespace bantrel::nwc {
namespace {

constexpr std::size_t max_uri_chars = 8 * 1024;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Copies plain characters and turns each %XX into one byte: for "%3A" high is 3 and low is 10, so
// 3 << 4 | 10 gives 58, the ':'. A '+' stays a '+'. Returns nothing on a broken escape.
std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%3" has size 2 and fails at i = 0, while "%3A"
        // has size 3 and passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high << 4 | low));
        // Skips the two digits only; the loop's own ++i steps past the '%'.
        i += 2;
    }
    return out;
}

bool is_unreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string percent_encode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (is_unreserved(c)) {
            out.push_back(c);
        } else {
            // Where char is signed, a byte above 0x7f is negative, and shifting it directly would
            // index outside the digits.
            const auto byte = static_cast<unsigned char>(c);
            out += {'%', digits[byte >> 4], digits[byte & 15]};
        }
    }
    return out;
}

std::string_view trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

Result<WalletConnection, std::string> parse_connection_uri(std::string_view text) {
    text = trim(text);
    if (text.size() > max_uri_chars) return fail(std::string("the connection URI is too long"));
    // The size check keeps std::equal from reading past the text. Only the input is lowered, so
    // uri_scheme itself must stay lower-case.
    if (text.size() < uri_scheme.size() ||
        !std::equal(uri_scheme.begin(), uri_scheme.end(), text.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        return fail("a wallet connection URI starts with " + std::string(uri_scheme));
    }
    text.remove_prefix(uri_scheme.size());
    // Without a '?' this is npos and substr takes the whole rest as the key, so a bad key is
    // reported before the missing query.
    const auto query_start = text.find('?');
    std::string_view pubkey_text = text.substr(0, query_start);
    if (pubkey_text.ends_with('/')) pubkey_text.remove_suffix(1);
    auto wallet = nostr::XOnlyPublicKey::from_hex(pubkey_text);
    if (!wallet) {
        return fail(std::string("the wallet's public key after ") + std::string(uri_scheme) +
                    " must be 64 hex digits naming a valid x-only key");
    }
    if (query_start == std::string_view::npos) {
        return fail(std::string("the connection URI has no relay and no secret"));
    }

    std::vector<relay::RelayUrl> relays;
    std::optional<std::string> secret_hex;
    std::string_view query = text.substr(query_start + 1);
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        const auto equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        // A parameter without '=' has an empty value: npos + 1 would wrap to 0 and hand back the
        // name as its own value.
        const std::string_view raw = equals == std::string_view::npos ? "" : pair.substr(equals + 1);
        if (name == "relay") {
            auto decoded = percent_decode(raw);
            if (!decoded) return fail(std::string("a relay parameter has a broken %-escape"));
            auto url = relay::parse_relay_url(*decoded);
            if (!url) return fail(std::move(url.error()));
            // Compares parsed addresses, not their spelling in the URI; the first occurrence keeps
            // its place.
            if (std::find(relays.begin(), relays.end(), *url) == relays.end()) relays.push_back(*url);
        } else if (name == "secret") {
            if (secret_hex) return fail(std::string("the connection URI has more than one secret"));
            auto decoded = percent_decode(raw);
            secret_hex = decoded ? std::move(*decoded) : std::string();
        }
        // Other parameters (lud16 and whatever wallets add) do not concern us.
    }
    if (relays.empty()) return fail(std::string("the connection URI names no relay"));
    if (!secret_hex) return fail(std::string("the connection URI has no secret"));
    // The hex text is wiped straight after the conversion, before the result is checked, so a
    // rejected secret is cleared as well.
    auto secret = nostr::SecretKey::from_hex(*secret_hex);
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.InnerPointer): clang 14 takes optional's -> for a reallocation
    OPENSSL_cleanse(secret_hex->data(), secret_hex->size());
    if (!secret) {
        return fail(std::string("the secret must be 64 hex digits holding a valid secp256k1 secret key"));
    }
    return WalletConnection{*wallet, std::move(relays), std::move(*secret)};
}

std::string connection_uri(const WalletConnection& connection) {
    std::string uri = std::string(uri_scheme) + connection.wallet.to_hex() + "?";
    for (const auto& url : connection.relays) uri += "relay=" + percent_encode(url.text()) + "&";
    std::string secret = nostr::to_hex(connection.secret.secret_bytes());
    // Two appends instead of "secret=" + secret, which would leave the secret in a temporary that
    // nobody wipes. The secret also goes last: a later append could reallocate uri and leave the
    // secret behind in the freed buffer.
    uri += "secret=";
    uri += secret;
    OPENSSL_cleanse(secret.data(), secret.size());
    return uri;
}

}  // namespace bantrel::nwc
