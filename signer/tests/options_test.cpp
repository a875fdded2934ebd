// The command line: relay notation, repeated relays, policy options and the
// mistakes a user can make.
#include "options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace bantrel::signer {
namespace {

Result<Options, std::string> parse(std::vector<std::string_view> args) {
    return parse_options(args);
}

struct RelayCase {
    const char* text;
    const char* url;  // null: refused
    nip70::RelayPolicy access;
};

void PrintTo(const RelayCase& c, std::ostream* out) { *out << c.text; }

class RelayNotation : public testing::TestWithParam<RelayCase> {};

TEST_P(RelayNotation, ReadsTheAccessSuffix) {
    const auto relay = parse_relay(GetParam().text);
    if (GetParam().url == nullptr) {
        ASSERT_FALSE(relay);
        EXPECT_NE(relay.error().find(GetParam().text), std::string::npos) << relay.error();
        return;
    }
    ASSERT_TRUE(relay) << relay.error();
    EXPECT_EQ(relay->url, GetParam().url);
    EXPECT_EQ(relay->access, GetParam().access);
}

INSTANTIATE_TEST_SUITE_P(
    Relays, RelayNotation,
    testing::Values(RelayCase{"wss://relay.example", "wss://relay.example", {true, true}},
                    RelayCase{"wss://relay.example:read", "wss://relay.example", {true, false}},
                    RelayCase{"ws://127.0.0.1:7447:write", "ws://127.0.0.1:7447", {false, true}},
                    RelayCase{"ws://127.0.0.1:7447", "ws://127.0.0.1:7447", {true, true}},
                    RelayCase{"https://relay.example", nullptr, {}},
                    RelayCase{"wss://", nullptr, {}},
                    RelayCase{"wss://a b", nullptr, {}},
                    RelayCase{"relay.example:read", nullptr, {}}));

TEST(Options, DefaultsToTheStandardSocketAndNoWallet) {
    const auto options = parse({});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->socket_path, "/tmp/nip-70.sock");
    EXPECT_FALSE(options->key_file);
    EXPECT_EQ(options->policy.wallet, WalletMode::none);
    EXPECT_TRUE(options->policy.relays.empty());
    EXPECT_TRUE(options->policy.rejected_methods.empty());
}

TEST(Options, ReadsEveryOptionInBothForms) {
    const auto options =
        parse({"--socket", "/tmp/s.sock", "--key-file=/k", "--relay", "wss://a:read",
               "--relay=wss://a:write", "--relay", "wss://b:read", "--test-wallet", "--reject",
               "--reject-method", "getPublicKey", "--fail-method=getRelays"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->socket_path, "/tmp/s.sock");
    EXPECT_EQ(options->key_file, "/k");
    EXPECT_EQ(options->policy.wallet, WalletMode::simulated);
    // A relay named twice gets the access of both mentions, in first-seen order.
    EXPECT_EQ(options->policy.relays,
              (std::vector<ConfiguredRelay>{{"wss://a", {true, true}}, {"wss://b", {true, false}}}));
    EXPECT_EQ(options->policy.rejected_methods,
              (std::set<std::string, std::less<>>{"getPublicKey", "payInvoice", "signEvent"}));
    EXPECT_EQ(options->policy.failing_methods, (std::set<std::string, std::less<>>{"getRelays"}));
}

struct MistakeCase {
    std::vector<std::string_view> args;
    const char* error_part;
};

void PrintTo(const MistakeCase& c, std::ostream* out) {
    for (std::size_t i = 0; i < c.args.size(); ++i) *out << (i ? " " : "") << c.args[i];
}

class OptionMistakes : public testing::TestWithParam<MistakeCase> {};

TEST_P(OptionMistakes, AreReportedByName) {
    const auto options = parse(GetParam().args);
    ASSERT_FALSE(options);
    EXPECT_NE(options.error().find(GetParam().error_part), std::string::npos) << options.error();
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, OptionMistakes,
    testing::Values(MistakeCase{{"--socket"}, "--socket needs a value"},
                    MistakeCase{{"--key-file="}, "--key-file needs a non-empty path"},
                    MistakeCase{{"--verbose"}, "unknown option \"--verbose\""},
                    MistakeCase{{"--reject=yes"}, "--reject takes no value"},
                    MistakeCase{{"--reject-method", "sign"}, "unknown method \"sign\""},
                    MistakeCase{{"--relay", "http://x"}, "http://x"}));

}  // namespace
}  // namespace bantrel::signer
