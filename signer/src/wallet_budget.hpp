// The wallet's own budget, asked when a wallet is connected: the limit the
// wallet keeps for this connection (NIP-47 get_budget) is the only one that
// no program on this computer can change, so the user is told what it is, or
// advised to set one where the wallet keeps none.
#pragma once

#include "net.hpp"

#include <bantrel/nwc/messages.hpp>
#include <bantrel/nwc/wallet_client.hpp>
#include <bantrel/result.hpp>

#include <string>
#include <variant>

namespace bantrel::signer {

// The wallet's info event does not offer get_budget.
struct BudgetNotOffered {};
using BudgetAsked = std::variant<nwc::GetBudgetAnswer, BudgetNotOffered>;

// Asks the wallet's info event whether it offers get_budget and, when it
// does, asks for the budget; an error when either cannot be read.
net::awaitable<Result<BudgetAsked, std::string>> ask_wallet_budget(nwc::WalletClient& wallet);

// What the user is told of it: one line, on standard error when `failure`
// (nothing could be learnt; the connection stands all the same).
struct BudgetNote {
    std::string text;
    bool failure = false;
};
BudgetNote budget_note(const Result<BudgetAsked, std::string>& asked);

}  // namespace bantrel::signer
