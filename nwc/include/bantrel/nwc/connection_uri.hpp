// The NIP-47 connection URI a wallet service hands out:
// nostr+walletconnect://<wallet pubkey>?relay=<url>&secret=<hex>
#pragma once

#include <bantrel/nostr/keys.hpp>
#include <bantrel/relay/url.hpp>
#include <bantrel/result.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace bantrel::nwc {

inline constexpr std::string_view uri_scheme = "nostr+walletconnect://";

struct WalletConnection {
    nostr::XOnlyPublicKey wallet;
    std::vector<relay::RelayUrl> relays;  // at least one, no repeats
    nostr::SecretKey secret;              // signs and encrypts our requests
};

// Reads a URI: the wallet's x-only public key (64 hex digits), one or more
// "relay" parameters (percent-encoded wss:// addresses, or ws:// on this
// machine) and one "secret" (a valid secp256k1 secret key, 64 hex digits).
// Other parameters (e.g. lud16) are ignored; surrounding white space is too.
// Messages never quote the URI or the secret.
Result<WalletConnection, std::string> parse_connection_uri(std::string_view text);

// The URI of a connection in one canonical form, as it is stored. Holds the
// secret: wipe it after use.
std::string connection_uri(const WalletConnection& connection);

}  // namespace bantrel::nwc
