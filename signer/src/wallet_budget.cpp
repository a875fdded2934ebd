#include "wallet_budget.hpp"

#include <ctime>
#include <exception>

namespace bantrel::signer {
namespace {

// An amount in msat as sats, with the msat only when there are some.
std::string sats_text(std::uint64_t msat) {
    std::string text = std::to_string(msat / 1000);
    if (const auto rest = msat % 1000; rest != 0) {
        std::string fraction = std::to_string(rest);
        fraction.insert(0, 3 - fraction.size(), '0');
        while (fraction.back() == '0') fraction.pop_back();
        text += "." + fraction;
    }
    return text;
}

std::string utc_text(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[64];
    if (::gmtime_r(&time, &parts) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts) == 0) {
        return std::to_string(seconds) + " s after 1970";
    }
    return text;
}

std::string renewal_text(const nwc::WalletBudget& budget) {
    if (budget.renewal_period == "never") return ", never renewed";
    const std::string next = budget.renews_at ? utc_text(*budget.renews_at) : "";
    if (budget.renewal_period.empty()) return next.empty() ? "" : ", renewed on " + next;
    return ", renewed " + budget.renewal_period + (next.empty() ? "" : " (next on " + next + ")");
}

constexpr const char* only_limit = "it is the only spending limit that no program on this computer can change";

}  // namespace

net::awaitable<Result<BudgetAsked, std::string>> ask_wallet_budget(nwc::WalletClient& wallet) {
    // Nothing here may fail the connection: a failure of the client is one
    // more reason the budget could not be read.
    try {
        auto offered = co_await wallet.offers(nwc::get_budget_method);
        if (!offered) co_return fail(std::move(offered.error()));
        if (!*offered) co_return BudgetAsked{BudgetNotOffered{}};
        auto answer = co_await wallet.get_budget();
        if (!answer) co_return fail(std::move(answer.error()));
        co_return BudgetAsked{std::move(*answer)};
    } catch (const std::exception& e) {
        co_return fail(std::string("the wallet client failed: ") + e.what());
    }
}

BudgetNote budget_note(const Result<BudgetAsked, std::string>& asked) {
    if (!asked) return {"could not read the wallet's own budget: " + asked.error(), true};
    if (std::holds_alternative<BudgetNotOffered>(*asked)) {
        return {std::string("the wallet does not tell its own budget (its info event offers no get_budget); if it "
                            "lets you, set a spending limit for this connection in the wallet: ") +
                    only_limit,
                false};
    }
    const auto& answer = std::get<nwc::GetBudgetAnswer>(*asked);
    if (const auto* error = std::get_if<nwc::WalletError>(&answer)) {
        return {"could not read the wallet's own budget: the wallet answered " + nwc::error_text(*error), true};
    }
    if (std::holds_alternative<nwc::NoBudget>(answer)) {
        return {std::string("the wallet keeps no budget for this connection: set one in the wallet; ") + only_limit,
                false};
    }
    const auto& budget = std::get<nwc::WalletBudget>(answer);
    return {"the wallet's own budget for this connection: " + sats_text(budget.used_msat) + " of " +
                sats_text(budget.total_msat) + " sats used" + renewal_text(budget),
            false};
}

}  // namespace bantrel::signer
