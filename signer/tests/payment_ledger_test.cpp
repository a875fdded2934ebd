// The payment log: what it reads back, what it refuses to trust, and the
// budget it gives.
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

TEST(PaymentLedger, ReadsEachAttemptOfEachHash) {
    const std::string preimage(64, '9');
    const std::string text =
        ledger_line(hash_a, 10, now - 5, LedgerState::pending) +
        ledger_line(hash_a, 12, now - 4, LedgerState::paid, preimage) +
        ledger_line(hash_b, 20, now - 3, LedgerState::pending) + ledger_line(hash_c, 1, now - 9, LedgerState::pending) +
        ledger_line(hash_c, 1, now - 8, LedgerState::failed) + ledger_line(hash_c, 30, now - 2, LedgerState::pending);
    auto attempts = read_ledger(text);
    ASSERT_TRUE(attempts) << attempts.error();
    ASSERT_EQ(attempts->size(), 3u);
    ASSERT_EQ(attempts->at(hash_a).size(), 1u);
    // An outcome updates its attempt: the amount with fees, the time of the start.
    EXPECT_EQ(attempts->at(hash_a)[0].state, LedgerState::paid);
    EXPECT_EQ(attempts->at(hash_a)[0].amount_sat, 12u);
    EXPECT_EQ(attempts->at(hash_a)[0].time, now - 5);
    EXPECT_EQ(attempts->at(hash_a)[0].preimage, preimage);
    EXPECT_EQ(attempts->at(hash_b)[0].state, LedgerState::pending);
    // A hash tried again after a failure has two attempts, each its own.
    ASSERT_EQ(attempts->at(hash_c).size(), 2u);
    EXPECT_EQ(attempts->at(hash_c)[0].state, LedgerState::failed);
    EXPECT_EQ(attempts->at(hash_c)[1].amount_sat, 30u);
    EXPECT_EQ(attempts->at(hash_c)[1].time, now - 2);
    EXPECT_TRUE(read_ledger("")->empty());
}

TEST(PaymentLedger, ADamagedOrCutLineIsNotTrustedAtAll) {
    const std::string good = ledger_line(hash_a, 10, now, LedgerState::paid);
    const std::string preimage(64, '9');
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {good + "garbage\n", "line 2 is damaged"},
        {good + good.substr(0, good.size() - 1), "line 2 is incomplete"},
        {"\n" + good, "line 1 is damaged"},
        {R"({"time":1,"payment_hash":"zz","amount_sat":1,"outcome":"paid"})"
         "\n",
         "line 1 is damaged"},
        {R"({"time":1,"payment_hash":")" + hash_a +
             R"(","amount_sat":-1,"outcome":"paid"})"
             "\n",
         "line 1"},
        {R"({"time":1,"payment_hash":")" + hash_a +
             R"(","amount_sat":1,"outcome":"maybe"})"
             "\n",
         "line 1"},
        {R"({"time":1,"payment_hash":")" + hash_a +
             R"(","amount_sat":1})"
             "\n",
         "line 1"},
        {R"({"time":"1","payment_hash":")" + hash_a +
             R"(","amount_sat":1,"outcome":"paid"})"
             "\n",
         "line 1"},
        // A proof of payment belongs to a paid attempt only, and is a hash's size.
        {ledger_line(hash_a, 1, now, LedgerState::failed, preimage), "line 1"},
        {R"({"time":1,"payment_hash":")" + hash_a +
             R"(","amount_sat":1,"outcome":"paid","preimage":"12"})"
             "\n",
         "line 1"},
        {R"({"time":1,"payment_hash":")" + hash_a +
             R"(","amount_sat":1,"outcome":"paid","fees":1})"
             "\n",
         "line 1"},
    };
    for (const auto& c : cases) {
        auto attempts = read_ledger(c.text);
        ASSERT_FALSE(attempts) << c.text;
        EXPECT_NE(attempts.error().find(c.error), std::string::npos) << attempts.error();
    }
}

TEST(PaymentLedger, TheBudgetCountsEveryAttemptNotProvenFailed) {
    test::TempDir dir;
    auto ledger = PaymentLedger::open(dir.file("payments.log"));
    ASSERT_TRUE(ledger) << ledger.error();
    const Budget budget{100, 250};
    ASSERT_TRUE(ledger->begin_attempt(hash_a, 100, now - 10));
    ASSERT_TRUE(ledger->record_outcome(hash_a, 101, now - 9, LedgerState::paid, std::string(64, '9')));
    ASSERT_TRUE(ledger->begin_attempt(hash_b, 100, now - 10));
    ASSERT_TRUE(ledger->record_outcome(hash_b, 100, now - 9, LedgerState::unknown));
    ASSERT_TRUE(ledger->begin_attempt(hash_c, 100, now - 10));
    ASSERT_TRUE(ledger->record_outcome(hash_c, 100, now - 9, LedgerState::failed));
    // An old payment no longer counts against the day.
    ASSERT_TRUE(ledger->begin_attempt(std::string(64, 'd'), 100, now - 90'000));
    // Fees count with the amount; unknown counts; failed does not.
    EXPECT_EQ(ledger->spent_since(now - 86'400), 201u);
    EXPECT_EQ(ledger->latest(hash_a)->preimage, std::string(64, '9'));
    EXPECT_EQ(ledger->latest(hash_b)->state, LedgerState::unknown);
    EXPECT_EQ(ledger->latest(std::string(64, 'e')), nullptr);

    EXPECT_NE(ledger->over_budget(101, now, budget)->find("per payment"), std::string::npos);
    EXPECT_NE(ledger->over_budget(50, now, budget)->find("daily limit of 250"), std::string::npos);
    EXPECT_FALSE(ledger->over_budget(49, now, budget));
    EXPECT_FALSE(ledger->record_outcome(hash_a, 1, now, LedgerState::pending));
}

// A payee who sends the same payment hash again after a failed attempt gets
// it counted at the new amount and the new time, not at the first's.
TEST(PaymentLedger, AReusedHashCountsAtItsNewAmountAndTime) {
    test::TempDir dir;
    const auto path = dir.file("payments.log");
    const Budget budget{100'000, 150'000};
    constexpr std::int64_t day = 86'400;
    {
        auto ledger = PaymentLedger::open(path);
        ASSERT_TRUE(ledger) << ledger.error();
        ASSERT_TRUE(ledger->begin_attempt(hash_a, 1, now - 2 * day));
        ASSERT_TRUE(ledger->record_outcome(hash_a, 1, now - 2 * day, LedgerState::failed));
        ASSERT_TRUE(ledger->begin_attempt(hash_a, 100'000, now));
        EXPECT_EQ(ledger->spent_since(now - day), 100'000u);
        EXPECT_NE(ledger->over_budget(100'000, now, budget)->find("daily limit"), std::string::npos);
        // Failed again, then tried once more: each failure frees its own amount only.
        ASSERT_TRUE(ledger->record_outcome(hash_a, 100'000, now, LedgerState::failed));
        ASSERT_TRUE(ledger->begin_attempt(hash_a, 90'000, now + 1));
        ASSERT_TRUE(ledger->record_outcome(hash_a, 90'000, now + 2, LedgerState::unknown));
    }
    // A restarted signer reads the same attempts.
    auto reopened = PaymentLedger::open(path);
    ASSERT_TRUE(reopened) << reopened.error();
    EXPECT_EQ(reopened->spent_since(now - day), 90'000u);
    EXPECT_EQ(reopened->latest(hash_a)->time, now + 1);
    EXPECT_EQ(reopened->latest(hash_a)->state, LedgerState::unknown);
    EXPECT_NE(reopened->over_budget(60'001, now + 3, budget)->find("daily limit"), std::string::npos);
}

TEST(PaymentLedger, TheLogIsAPrivateFile) {
    test::TempDir dir;
    const auto path = dir.file("payments.log");
    std::ofstream(path) << ledger_line(hash_a, 1, now, LedgerState::paid);
    ::chmod(path.c_str(), 0644);
    auto opened = PaymentLedger::open(path);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("accessible by group or others"), std::string::npos) << opened.error();
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(PaymentLedger::open(path));
}

}  // namespace
}  // namespace bantrel::signer
