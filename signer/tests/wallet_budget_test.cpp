/*
 * Checks, from one table, the sentence and the failure flag that budget_note gives for each
 * outcome of asking a wallet about its budget. The rows cover budgets with and without a renewal,
 * a wallet that keeps none, one that does not offer the question, and two kinds of failure.
 */
#include "wallet_budget.hpp"

#include <gtest/gtest.h>

namespace {

using namespace bantrel;
using signer::BudgetAsked;

TEST(WalletBudgetNote, SaysTheWalletsLimitOrAdvisesOne) {
    // Amounts go in as msat and come out as sats without trailing zeros: 1'500 becomes 1.5 and
    // 21'000'010 becomes 21000.01. The period "never" hides a renewal time that is given, and a
    // line break in the wallet's message comes out as a space.
    const struct {
        const char* name;
        // Failure can sit at two levels: the Result itself when nothing was read, or a WalletError
        // inside a successful one. Both expect the flag, while a missing budget is ordinary
        // advice.
        Result<BudgetAsked, std::string> asked;
        const char* text;
        bool failure;
    } cases[] = {
        {"monthly, with its next renewal",
         BudgetAsked{nwc::GetBudgetAnswer{nwc::WalletBudget{12'000'000, 100'000'000, 1'767'225'600, "monthly"}}},
         "the wallet's own budget for this connection: 12000 of 100000 sats used, renewed monthly (next on "
         "2026-01-01 00:00 UTC)",
         false},
        {"msat shown only when there are some",
         BudgetAsked{nwc::GetBudgetAnswer{nwc::WalletBudget{1'500, 21'000'010, std::nullopt, "daily"}}},
         "the wallet's own budget for this connection: 1.5 of 21000.01 sats used, renewed daily", false},
        {"never renewed", BudgetAsked{nwc::GetBudgetAnswer{nwc::WalletBudget{0, 5'000'000, 1'767'225'600, "never"}}},
         "the wallet's own budget for this connection: 0 of 5000 sats used, never renewed", false},
        {"a renewal time without a period", BudgetAsked{nwc::GetBudgetAnswer{nwc::WalletBudget{999, 1'000, 0, ""}}},
         "the wallet's own budget for this connection: 0.999 of 1 sats used, renewed on 1970-01-01 00:00 UTC", false},
        {"no budget", BudgetAsked{nwc::GetBudgetAnswer{nwc::NoBudget{}}},
         "the wallet keeps no budget for this connection: set one in the wallet; it is the only spending limit that "
         "no program on this computer can change",
         false},
        {"get_budget not offered", BudgetAsked{signer::BudgetNotOffered{}},
         "the wallet does not tell its own budget (its info event offers no get_budget); if it lets you, set a "
         "spending limit for this connection in the wallet: it is the only spending limit that no program on this "
         "computer can change",
         false},
        {"the wallet's error", BudgetAsked{nwc::GetBudgetAnswer{nwc::WalletError{"RESTRICTED", "not\nfor you"}}},
         "could not read the wallet's own budget: the wallet answered RESTRICTED: not for you", true},
        {"nothing read", fail(std::string("the wallet did not answer in time")),
         "could not read the wallet's own budget: the wallet did not answer in time", true},
    };
    for (const auto& c : cases) {
        const auto note = signer::budget_note(c.asked);
        // EXPECT lets the remaining rows run after a mismatch, and the name tells which row it
        // was.
        EXPECT_EQ(note.text, c.text) << c.name;
        EXPECT_EQ(note.failure, c.failure) << c.name;
    }
}

}  // namespace
