/*
 * Checks how wallet connection URIs are parsed into a wallet key, relays and a secret, and how
 * they are written back. Two tests feed in accepted URIs and compare each part, the second also
 * storing the result and parsing it again. The last walks a table of broken URIs, matching a
 * fragment of each error text and looking for leaked secret digits. The fixed wallet and secret
 * below are shared by the tests.
 */
#include <bantrel/nwc/connection_uri.hpp>

#include <bantrel/nostr/hex.hpp>

#include <gtest/gtest.h>

namespace {

using namespace bantrel;
using nwc::parse_connection_uri;

const std::string wallet = "b889ff5b1513b641e2a139f661a661364979c5beee91842f8f0ef42ab558e9d4";
const std::string secret = "71ac6f7ef38a118979dbd1d0d98047e6a6f982fcaa7c5489f6f73271dfb30698";

TEST(ConnectionUri, ReadsTheNip47Example) {
    // The relay arrives percent-encoded and is compared decoded. The expected text ends in a slash
    // that the input lacks, so relay URLs are held in a normalized form.
    auto connection =
        parse_connection_uri("nostr+walletconnect://" + wallet + "?relay=wss%3A%2F%2Frelay.damus.io&secret=" + secret);
    ASSERT_TRUE(connection) << connection.error();
    EXPECT_EQ(connection->wallet.to_hex(), wallet);
    ASSERT_EQ(connection->relays.size(), 1u);
    EXPECT_EQ(connection->relays[0].text(), "wss://relay.damus.io/");
    EXPECT_EQ(nostr::to_hex(connection->secret.secret_bytes()), secret);
}

TEST(ConnectionUri, ReadsSeveralRelaysIgnoresOtherParametersAndRoundTrips) {
    // Surrounding whitespace, an upper-case scheme, a slash before the query and an unknown lud16
    // parameter must all be tolerated. The third relay is the first again with lower-case escapes,
    // so repeats have to be found after decoding.
    auto connection =
        parse_connection_uri("  NOSTR+WALLETCONNECT://" + wallet +
                             "/?relay=wss%3A%2F%2Fa.example%2Fnwc%3Fx%3D1&lud16=me%40a.example"
                             "&relay=ws://127.0.0.1:7447&relay=wss%3a%2f%2fa.example%2fnwc%3fx%3d1&secret=" +
                             secret + "\n");
    ASSERT_TRUE(connection) << connection.error();
    ASSERT_EQ(connection->relays.size(), 2u);  // the repeat is dropped
    EXPECT_EQ(connection->relays[0].text(), "wss://a.example/nwc?x=1");
    EXPECT_EQ(connection->relays[1].text(), "ws://127.0.0.1:7447/");

    const std::string stored = nwc::connection_uri(*connection);
    auto again = parse_connection_uri(stored);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->wallet, connection->wallet);
    EXPECT_EQ(again->relays, connection->relays);
    EXPECT_EQ(again->secret.secret_bytes(), connection->secret.secret_bytes());
}

TEST(ConnectionUri, RefusesWithReasonsThatNeverQuoteTheSecret) {
    const std::string relay = "relay=wss%3A%2F%2Frelay.example";
    const std::string prefix = "nostr+walletconnect://" + wallet + "?";
    // As a number this is 2^256 - 1, above the secp256k1 group order: well-formed hex of the right
    // length that still cannot be a secret key.
    const std::string out_of_range(64, 'f');
    const struct {
        std::string uri;
        const char* reason;
    } cases[] = {
        {"https://" + wallet + "?" + relay + "&secret=" + secret, "starts with"},
        {"nostr+walletconnect://" + wallet.substr(1) + "?" + relay + "&secret=" + secret, "public key"},
        {"nostr+walletconnect://" + std::string(64, '0') + "?" + relay + "&secret=" + secret, "public key"},
        {"nostr+walletconnect://" + wallet, "no relay and no secret"},
        {prefix + "secret=" + secret, "names no relay"},
        {prefix + relay, "has no secret"},
        {prefix + relay + "&secret=" + secret + "&secret=" + secret, "more than one secret"},
        {prefix + relay + "&secret=" + secret.substr(2), "64 hex digits"},
        {prefix + relay + "&secret=" + out_of_range, "valid secp256k1 secret key"},
        {prefix + relay + "&secret=" + std::string(64, '0'), "valid secp256k1 secret key"},
        {prefix + "relay=ws%3A%2F%2Frelay.example&secret=" + secret, "only to this machine"},
        {prefix + "relay=https%3A%2F%2Frelay.example&secret=" + secret, "wss://"},
        {prefix + "relay=wss%3A%2F%2Frelay.example%2&secret=" + secret, "%-escape"},
        {prefix + "relay=wss%3A%2F%2Frelay.example%zz&secret=" + secret, "%-escape"},
        {prefix + relay + "&secret=" + secret + std::string(9000, 'a'), "too long"},
    };
    for (const auto& c : cases) {
        auto connection = parse_connection_uri(c.uri);
        ASSERT_FALSE(connection) << c.uri;
        EXPECT_NE(connection.error().find(c.reason), std::string::npos) << c.uri << ": " << connection.error();
        // Sixteen digits are enough to recognize a quoted secret, even if the message cuts it
        // short.
        EXPECT_EQ(connection.error().find(secret.substr(0, 16)), std::string::npos) << connection.error();
        EXPECT_EQ(connection.error().find(out_of_range.substr(0, 16)), std::string::npos);
    }
}

}  // namespace
