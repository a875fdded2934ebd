// The command line: relay notation, repeated relays, policy options and the
// mistakes a user can make.
#include "options.hpp"

#include <gtest/gtest.h>

#include <chrono>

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

TEST(Options, ReadsTheWalletCommandsAndTheBudget) {
    const auto defaults = parse({});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->payments.budget.per_payment_sat, 100'000u);
    EXPECT_EQ(defaults->payments.budget.per_day_sat, 500'000u);
    EXPECT_EQ(defaults->payments.answer_timeout, std::chrono::seconds(60));

    const auto options = parse({"--max-payment-sats", "21", "--max-daily-sats=2100", "--wallet-timeout", "5"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->payments.budget.per_payment_sat, 21u);
    EXPECT_EQ(options->payments.budget.per_day_sat, 2100u);
    EXPECT_EQ(options->payments.answer_timeout, std::chrono::seconds(5));
    EXPECT_TRUE(parse({"--connect-wallet"})->connect_wallet);
    EXPECT_TRUE(parse({"--disconnect-wallet"})->disconnect_wallet);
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
                    MistakeCase{{"--relay", "http://x"}, "http://x"},
                    MistakeCase{{"--max-payment-sats", "0"}, "--max-payment-sats: \"0\" is not a whole number"},
                    MistakeCase{{"--max-daily-sats", "-5"}, "--max-daily-sats: \"-5\""},
                    MistakeCase{{"--max-daily-sats", "1e3"}, "--max-daily-sats: \"1e3\""},
                    MistakeCase{{"--max-payment-sats", "2100000000000001"}, "from 1 to 2100000000000000"},
                    MistakeCase{{"--wallet-timeout", "3601"}, "--wallet-timeout"},
                    MistakeCase{{"--connect-wallet=uri"}, "--connect-wallet takes no value"},
                    MistakeCase{{"--connect-wallet", "--disconnect-wallet"}, "one at a time"},
                    MistakeCase{{"--generate", "--connect-wallet"}, "one at a time"}));

}  // namespace
}  // namespace bantrel::signer
