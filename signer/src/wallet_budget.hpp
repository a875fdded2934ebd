// The wallet's own budget, asked when a wallet is connected: the limit the
// wallet keeps for this connection (NIP-47 get_budget) is the only one that
// no program on this computer can change, so the user is told what it is, or
// advised to set one where the wallet keeps none.
#pragma once

#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/nwc/messages.hpp>
#include <bantrel/result.hpp>

#include <functional>
#include <string>
#include <variant>

namespace bantrel::signer {

// The wallet's info event does not offer get_budget.
struct BudgetNotOffered {};
using BudgetAsked = std::variant<nwc::GetBudgetAnswer, BudgetNotOffered>;

// Reads the wallet's info event and, when it offers get_budget, asks for the
// budget, on a loop of its own, waiting at most 10 s for the info and 10 s
// for the answer (besides the relays' connection time); an error when
// either cannot be read. The client remembers a NIP-44 v2 offer in
// `encryption_memory` (wallet_encryption.hpp); `log` hears its troubles.
Result<BudgetAsked, std::string> ask_wallet_budget(nwc::WalletConnection connection,
                                                   const std::string& encryption_memory,
                                                   const std::function<void(const std::string&)>& log);

// What the user is told of it: one line, on standard error when `failure`
// (nothing could be learnt; the connection stands all the same).
struct BudgetNote {
    std::string text;
    bool failure = false;
};
BudgetNote budget_note(const Result<BudgetAsked, std::string>& asked);

}  // namespace bantrel::signer
