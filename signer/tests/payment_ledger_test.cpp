// The payment log: what it reads back, what it refuses to trust, and the
// budget and repeat rules it gives.
#include "payment_ledger.hpp"

#include <bantrel/testing/temp_dir.hpp>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace bantrel::signer {
namespace {

const std::string hash_a(64, 'a');
const std::string hash_b(64, 'b');
const std::string hash_c(64, 'c');
constexpr std::int64_t now = 1'700'000'000;

TEST(PaymentLedger, ReadsTheLatestOutcomeOfEachHash) {
    const std::string text = ledger_line(hash_a, 10, now - 5, PaymentOutcome::pending) +
                             ledger_line(hash_a, 10, now - 4, PaymentOutcome::paid) +
                             ledger_line(hash_b, 20, now - 3, PaymentOutcome::pending) +
                             ledger_line(hash_c, 30, now - 2, PaymentOutcome::failed);
    auto entries = read_ledger(text);
    ASSERT_TRUE(entries) << entries.error();
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ(entries->at(hash_a).outcome, PaymentOutcome::paid);
    EXPECT_EQ(entries->at(hash_a).first_time, now - 5);
    EXPECT_EQ(entries->at(hash_b).outcome, PaymentOutcome::pending);
    EXPECT_EQ(entries->at(hash_c).amount_sat, 30u);
    EXPECT_TRUE(read_ledger("")->empty());
}

TEST(PaymentLedger, ADamagedOrCutLineIsNotTrustedAtAll) {
    const std::string good = ledger_line(hash_a, 10, now, PaymentOutcome::paid);
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {good + "garbage\n", "line 2 is damaged"},
        {good + good.substr(0, good.size() - 1), "line 2 is incomplete"},
        {"\n" + good, "line 1 is damaged"},
        {R"({"time":1,"payment_hash":"zz","amount_sat":1,"outcome":"paid"})" "\n", "line 1 is damaged"},
        {R"({"time":1,"payment_hash":")" + hash_a + R"(","amount_sat":-1,"outcome":"paid"})" "\n", "line 1"},
        {R"({"time":1,"payment_hash":")" + hash_a + R"(","amount_sat":1,"outcome":"maybe"})" "\n", "line 1"},
        {R"({"time":1,"payment_hash":")" + hash_a + R"(","amount_sat":1})" "\n", "line 1"},
        {R"({"time":"1","payment_hash":")" + hash_a + R"(","amount_sat":1,"outcome":"paid"})" "\n", "line 1"},
    };
    for (const auto& c : cases) {
        auto entries = read_ledger(c.text);
        ASSERT_FALSE(entries) << c.text;
        EXPECT_NE(entries.error().find(c.error), std::string::npos) << entries.error();
    }
}

TEST(PaymentLedger, RefusesRepeatsAndWhatPassesTheBudget) {
    test::TempDir dir;
    auto ledger = PaymentLedger::open(dir.file("payments.log"));
    ASSERT_TRUE(ledger) << ledger.error();
    const Budget budget{100, 250};
    ASSERT_TRUE(ledger->record(hash_a, 100, now - 10, PaymentOutcome::paid));
    ASSERT_TRUE(ledger->record(hash_b, 100, now - 10, PaymentOutcome::unknown));
    ASSERT_TRUE(ledger->record(hash_c, 100, now - 10, PaymentOutcome::failed));
    // An old payment no longer counts against the day.
    ASSERT_TRUE(ledger->record(std::string(64, 'd'), 100, now - 90'000, PaymentOutcome::paid));
    EXPECT_EQ(ledger->spent_since(now - 86'400), 200u);

    EXPECT_NE(ledger->refusal(hash_a, 1, now, budget)->find("already paid"), std::string::npos);
    EXPECT_NE(ledger->refusal(hash_b, 1, now, budget)->find("unknown outcome"), std::string::npos);
    EXPECT_NE(ledger->refusal(std::string(64, 'e'), 101, now, budget)->find("per payment"), std::string::npos);
    EXPECT_NE(ledger->refusal(std::string(64, 'e'), 51, now, budget)->find("daily limit of 250"), std::string::npos);
    // A failed hash may be tried again, within the budget.
    EXPECT_FALSE(ledger->refusal(hash_c, 50, now, budget));

    ASSERT_TRUE(ledger->record(std::string(64, 'e'), 50, now, PaymentOutcome::pending));
    EXPECT_NE(ledger->refusal(std::string(64, 'e'), 1, now, budget)->find("is being paid"), std::string::npos);

    // What was recorded is what a restarted signer reads back.
    auto reopened = PaymentLedger::open(dir.file("payments.log"));
    ASSERT_TRUE(reopened) << reopened.error();
    EXPECT_EQ(reopened->spent_since(now - 86'400), 250u);
    EXPECT_NE(reopened->refusal(hash_b, 1, now, budget)->find("unknown outcome"), std::string::npos);
}

TEST(PaymentLedger, TheLogIsAPrivateFile) {
    test::TempDir dir;
    const auto path = dir.file("payments.log");
    std::ofstream(path) << ledger_line(hash_a, 1, now, PaymentOutcome::paid);
    ::chmod(path.c_str(), 0644);
    auto opened = PaymentLedger::open(path);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("accessible by group or others"), std::string::npos) << opened.error();
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(PaymentLedger::open(path));
}

}  // namespace
}  // namespace bantrel::signer
