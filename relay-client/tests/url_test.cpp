/*
 * Runs the address parser over two tables: accepted addresses with each expected part, and refused
 * ones with a piece of the expected error. The accepted ones are also written back as a Host
 * header, which ties parsing and writing together.
 */
#include <bantrel/relay/url.hpp>

#include <gtest/gtest.h>

namespace {

using bantrel::relay::parse_relay_url;

TEST(RelayUrl, ReadsAddresses) {
    // The host is expected in lowercase and without brackets. The header restores the brackets and
    // shows a port only when it is not the scheme's default: "[::1]:9000", but "[2001:db8::1]" for
    // 443 with TLS.
    const struct {
        const char* text;
        bool tls;
        const char* host;
        int port;
        const char* target;
        const char* host_header;
    } cases[] = {
        {"wss://relay.example.com", true, "relay.example.com", 443, "/", "relay.example.com"},
        {"WSS://Relay.Example.COM/", true, "relay.example.com", 443, "/", "relay.example.com"},
        {"wss://relay.example.com:4443/nostr?x=1", true, "relay.example.com", 4443, "/nostr?x=1",
         "relay.example.com:4443"},
        {"wss://relay.example.com?x=1", true, "relay.example.com", 443, "/?x=1", "relay.example.com"},
        {"ws://127.0.0.1:7447", false, "127.0.0.1", 7447, "/", "127.0.0.1:7447"},
        {"ws://localhost", false, "localhost", 80, "/", "localhost"},
        {"ws://[::1]:9000/r", false, "::1", 9000, "/r", "[::1]:9000"},
        {"wss://[2001:db8::1]", true, "2001:db8::1", 443, "/", "[2001:db8::1]"},
    };
    for (const auto& c : cases) {
        auto url = parse_relay_url(c.text);
        // Ends the test at the first refused address, as the checks below dereference the result.
        ASSERT_TRUE(url) << c.text << ": " << url.error();
        EXPECT_EQ(url->tls, c.tls) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->target, c.target) << c.text;
        EXPECT_EQ(url->host_header(), c.host_header) << c.text;
    }
}

TEST(RelayUrl, RefusesAddressesWithReasons) {
    // The reason is a piece of the message, not all of it; the space and line-break cases meet the
    // same message. Ports 0 and 65536 lie just outside the range on either side, while "12a" fails
    // the digit check before any conversion.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"https://relay.example.com", "wss://"},
        {"relay.example.com", "wss://"},
        // A bare scheme once read past its end.
        {"ws", "wss://"},
        {"wss", "wss://"},
        {"ws:/x", "wss://"},
        {"ws://relay.example.com", "only to this machine"},
        {"ws://10.0.0.1:7447", "only to this machine"},
        {"ws://127.0.0.1.evil.example", "only to this machine"},
        {"ws://1270.0.0.1", "only to this machine"},
        {"wss://user:pw@relay.example.com", "user information"},
        {"wss://relay.example.com/#x", "fragment"},
        {"wss://relay example.com", "space"},
        {"wss://relay.example.com/\n", "control"},
        {"wss://", "host name"},
        {"wss://:443", "host name"},
        {"wss://relay.example.com:", "port"},
        {"wss://relay.example.com:0", "port"},
        {"wss://relay.example.com:65536", "port"},
        {"wss://relay.example.com:12a", "port"},
        {"wss://[::1", "]"},
        {"wss://[zz::1]", "IPv6"},
        {"wss://relay.exa$mple.com", "host name"},
    };
    for (const auto& c : cases) {
        auto url = parse_relay_url(c.text);
        ASSERT_FALSE(url) << c.text;
        // Prints the address and the full message, since all cases share this line.
        EXPECT_NE(url.error().find(c.reason), std::string::npos) << c.text << ": " << url.error();
    }
    // The text has 6 + 3000 + 4 = 3010 characters, over the 2048 allowed. Scheme and host
    // characters are valid, so the length alone gets it refused.
    EXPECT_FALSE(parse_relay_url("wss://" + std::string(3000, 'a') + ".com"));
}

}  // namespace
