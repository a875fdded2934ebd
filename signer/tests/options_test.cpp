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

// Lets a test pass a braced list of arguments. The views do not own their text, so it has to
// outlive the call; string literals do.
Result<Options, std::string> parse(std::vector<std::string_view> args) { return parse_options(args); }

struct RelayCase {
    const char* text;
    const char* url;  // null: refused
    // Read and write, in that order. For a refused relay it stays {} and is not compared, since
    // the test returns first.
    nip70::RelayPolicy access;
};

void PrintTo(const RelayCase& c, std::ostream* out) { *out << c.text; }

class RelayNotation : public testing::TestWithParam<RelayCase> {};

TEST_P(RelayNotation, ReadsTheAccessSuffix) {
    const auto relay = parse_relay(GetParam().text);
    if (GetParam().url == nullptr) {
        ASSERT_FALSE(relay);
        // A refused relay is quoted back so the user can find the mistake.
        // NeverEchoAnArgumentThatMayBeASecret below covers the values for which this must not
        // happen.
        EXPECT_NE(relay.error().find(GetParam().text), std::string::npos) << relay.error();
        return;
    }
    ASSERT_TRUE(relay) << relay.error();
    EXPECT_EQ(relay->url, GetParam().url);
    EXPECT_EQ(relay->access, GetParam().access);
}

INSTANTIATE_TEST_SUITE_P(Relays, RelayNotation,
                         testing::Values(RelayCase{"wss://relay.example", "wss://relay.example", {true, true}},
                                         RelayCase{"wss://relay.example:read", "wss://relay.example", {true, false}},
                                         RelayCase{"ws://127.0.0.1:7447:write", "ws://127.0.0.1:7447", {false, true}},
                                         RelayCase{"ws://127.0.0.1:7447", "ws://127.0.0.1:7447", {true, true}},
                                         RelayCase{"https://relay.example", nullptr, {}},
                                         RelayCase{"wss://", nullptr, {}}, RelayCase{"wss://a b", nullptr, {}},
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
    const auto options = parse({"--socket", "/tmp/s.sock", "--key-file=/k", "--relay", "wss://a:read",
                                "--relay=wss://a:write", "--relay", "wss://b:read", "--test-wallet", "--reject",
                                "--reject-method", "getPublicKey", "--fail-method=getRelays"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->socket_path, "/tmp/s.sock");
    EXPECT_EQ(options->key_file, "/k");
    EXPECT_EQ(options->policy.wallet, WalletMode::simulated);
    // A relay named twice gets the access of both mentions, in first-seen order.
    EXPECT_EQ(options->policy.relays,
              (std::vector<ConfiguredRelay>{{"wss://a", {true, true}}, {"wss://b", {true, false}}}));
    // The command line names just getPublicKey for rejection; payInvoice and signEvent come from
    // the bare --reject. The two options add to one set, so neither replaces the other.
    EXPECT_EQ(options->policy.rejected_methods,
              (std::set<std::string, std::less<>>{"getPublicKey", "payInvoice", "signEvent"}));
    // Methods made to fail are kept apart from rejected ones: getRelays is here and not in the set
    // above.
    EXPECT_EQ(options->policy.failing_methods, (std::set<std::string, std::less<>>{"getRelays"}));
}

TEST(Options, ReadsTheWalletCommandsAndTheBudget) {
    const auto defaults = parse({});
    ASSERT_TRUE(defaults);
    // The defaults allow five payments of the largest size in a day: 5 times 100,000 is 500,000.
    EXPECT_EQ(defaults->payments.budget.per_payment_sat, 100'000u);
    EXPECT_EQ(defaults->payments.budget.per_day_sat, 500'000u);
    EXPECT_EQ(defaults->payments.answer_timeout, std::chrono::seconds(60));

    const auto options = parse({"--max-payment-sats", "21", "--max-daily-sats=2100", "--wallet-timeout", "5"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->payments.budget.per_payment_sat, 21u);
    EXPECT_EQ(options->payments.budget.per_day_sat, 2100u);
    EXPECT_EQ(options->payments.answer_timeout, std::chrono::seconds(5));
}

TEST(Options, ChooseOneModeAtATime) {
    const std::pair<std::string_view, Mode> modes[] = {
        {"--generate", Mode::generate},
        {"--import", Mode::import_key},
        {"--show-npub", Mode::show_npub},
        {"--connect-wallet", Mode::connect_wallet},
        {"--disconnect-wallet", Mode::disconnect_wallet},
    };
    // Serving has no option of its own; it is the mode left when none of the others is given.
    EXPECT_EQ(parse({})->mode, Mode::serve);
    for (const auto& [option, mode] : modes) {
        EXPECT_EQ(parse({option})->mode, mode) << option;
        // Repeating the same mode is no conflict. The parser has to compare the new mode with the
        // one already chosen, not just note that one was set.
        EXPECT_EQ(parse({option, option})->mode, mode) << option;
        // Tries each pair in both orders, 5 times 4 or 20 in all, so the refusal cannot depend on
        // which option comes first. A structured binding must name both members, hence unused.
        for (const auto& [other, unused] : modes) {
            if (other == option) continue;
            const auto both = parse({option, other});
            ASSERT_FALSE(both) << option << " " << other;
            EXPECT_NE(both.error().find("one at a time"), std::string::npos) << both.error();
        }
    }
}

TEST(Options, ReadsTheConnectionLimits) {
    const auto defaults = parse({});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->max_connections, 64u);
    EXPECT_EQ(defaults->request_timeout, std::chrono::seconds(5));
    const auto options = parse({"--max-connections", "8", "--request-timeout=30"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_EQ(options->max_connections, 8u);
    EXPECT_EQ(options->request_timeout, std::chrono::seconds(30));
}

struct MistakeCase {
    std::vector<std::string_view> args;
    const char* error_part;
};

// Prints the arguments as they would be typed, separated by single spaces, with none before the
// first.
void PrintTo(const MistakeCase& c, std::ostream* out) {
    for (std::size_t i = 0; i < c.args.size(); ++i) *out << (i ? " " : "") << c.args[i];
}

class OptionMistakes : public testing::TestWithParam<MistakeCase> {};

// The expected part usually holds the option's name, so that a user with many options can tell
// which one is wrong.
TEST_P(OptionMistakes, AreReportedByName) {
    const auto options = parse(GetParam().args);
    ASSERT_FALSE(options);
    EXPECT_NE(options.error().find(GetParam().error_part), std::string::npos) << options.error();
}

// The number cases sit at or just past the limits: 0 is below the smallest value of 1,
// 2100000000000001 is one above the largest amount, and 3601 is one second more than an hour. "-5"
// and "1e3" check that a sign or an exponent is refused rather than read in part. An option
// without a value must refuse "=yes" instead of ignoring it.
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
                    MistakeCase{{"--generate", "--connect-wallet"}, "one at a time"},
                    MistakeCase{{"--import=key"}, "--import takes no value"},
                    MistakeCase{{"--max-connections", "0"}, "--max-connections: \"0\""},
                    MistakeCase{{"--request-timeout", "3601"}, "--request-timeout"}));

// A secret typed where an option was expected is named by its position only.
TEST(Options, NeverEchoAnArgumentThatMayBeASecret) {
    const std::string wallet_secret = "71ac6f7ef38a118979dbd1d0d98047e6a6f982fcaa7c5489f6f73271dfb30698";
    // The secret is the last parameter of the URI, so quoting the whole argument would reveal it.
    const std::string uri =
        "nostr+walletconnect://b889ff5b1513b641e2a139f661a661364979c5beee91842f8f0ef42ab558e9d4"
        "?relay=wss%3A%2F%2Frelay.example&secret=" +
        wallet_secret;
    const std::string nsec = "nsec1vl029mgpspedva04g90vltkh6fvh240zqtv9k0t9af8935ke9laqsnlfe5";
    const std::string ncryptsec =
        "ncryptsec1qgg9947rlpvqu76pj5ecreduf9jxhselq2nae2kghhvd5g7dgjtcxfqtd67p9m0w57lspw8"
        "gsq6yphnm8623nsl8xn9j4jdzz84zm3frztj3z7s35vpzmqf6ksu8r89qk5z2zxfmu5gv8th8wclt0h4p";
    const struct {
        // Owned strings, because some arguments are built by concatenation. The views passed to
        // the parser point into them.
        std::vector<std::string> args;
        // The part that must be absent from the message. For keys the prefix is cut off, 5
        // characters for "nsec1" and 10 for "ncryptsec1", so what is searched for is the key data
        // itself.
        std::string secret;
        // Positions count from 1. --import takes no value, so an nsec after it is read as an
        // argument of its own and reported as number 2. An option that does take a value, such as
        // --relay, is named, but its value is withheld.
        const char* error_part;
    } cases[] = {
        {{"--connect-wallet", uri}, wallet_secret, "unknown argument 2 (not shown"},
        {{"--connect-wallet=" + uri}, wallet_secret, "--connect-wallet takes no value"},
        {{"--import", nsec}, nsec.substr(5), "unknown argument 2 (not shown"},
        {{ncryptsec}, ncryptsec.substr(10), "unknown argument 1 (not shown"},
        {{"--test-wallet", wallet_secret}, wallet_secret, "unknown argument 2 (not shown"},
        {{"--relay", uri}, wallet_secret, "--relay: (a value not shown"},
        {{"--max-daily-sats", wallet_secret}, wallet_secret, "--max-daily-sats: (a value not shown"},
        {{"--reject-method", nsec}, nsec.substr(5), "--reject-method: unknown method (a value not shown"},
    };
    for (const auto& c : cases) {
        // These views stay valid through the checks because the strings belong to the cases array.
        const auto options = parse(std::vector<std::string_view>(c.args.begin(), c.args.end()));
        ASSERT_FALSE(options) << c.args.back();
        EXPECT_EQ(options.error().find(c.secret), std::string::npos) << options.error();
        EXPECT_NE(options.error().find(c.error_part), std::string::npos) << options.error();
    }
}

TEST(Options, TheHelpSendsSecretsToStandardInput) {
    const std::string help = usage_text();
    // The line break and the indentation are part of the match, so wrapping this passage of the
    // help differently means changing the test too.
    EXPECT_NE(help.find("from standard input,\n                          never as an argument"), std::string::npos)
        << help;
    EXPECT_NE(help.find("Secrets (the wallet URI, a key) go on standard input"), std::string::npos) << help;
}

}  // namespace
}  // namespace bantrel::signer
