/*
 * Asks the wallet which budget it keeps for this connection and turns the answer into one line for
 * the user. ask_wallet_budget builds a client and runs the ask_into coroutine to its end on a
 * private event loop, so its caller blocks meanwhile. The coroutine hands its result back through
 * an optional in that caller's frame. budget_note then needs no network: it picks a text for each
 * outcome and says whether it was a failure.
 */
#include "wallet_budget.hpp"

#include "net.hpp"
#include "wallet_payments.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <ctime>
#include <exception>
#include <optional>

namespace bantrel::signer {
namespace {

// An amount in msat as sats, with the msat only when there are some.
std::string sats_text(std::uint64_t msat) {
    std::string text = std::to_string(msat / 1000);
    if (const auto rest = msat % 1000; rest != 0) {
        std::string fraction = std::to_string(rest);
        // Padding to three digits must come before the zeros at the end are dropped: 1050 msat
        // leaves 50, which becomes "050" and then "05", giving "1.05". Unpadded it would read
        // "1.5".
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
    // gmtime_r gives null when the year does not fit, and strftime gives 0 when the text does not;
    // the raw seconds then stand in, so an odd time from the wallet still yields a text.
    if (::gmtime_r(&time, &parts) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts) == 0) {
        return std::to_string(seconds) + " s after 1970";
    }
    return text;
}

// "never" wins over any date. Otherwise the period and the date may each be missing, and with
// neither the result is empty, so the caller can append it as it is.
std::string renewal_text(const nwc::WalletBudget& budget) {
    if (budget.renewal_period == "never") return ", never renewed";
    const std::string next = budget.renews_at ? utc_text(*budget.renews_at) : "";
    if (budget.renewal_period.empty()) return next.empty() ? "" : ", renewed on " + next;
    return ", renewed " + budget.renewal_period + (next.empty() ? "" : " (next on " + next + ")");
}

constexpr const char* only_limit = "it is the only spending limit that no program on this computer can change";

// Both references must outlive the coroutine; ask_wallet_budget holds their objects while its loop
// runs.
net::awaitable<void> ask_into(nwc::WalletClient& wallet, std::optional<Result<BudgetAsked, std::string>>& asked) {
    // A failure of the client is one more reason the budget could not be read.
    try {
        auto offered = co_await wallet.offers(nwc::get_budget_method);
        if (!offered) {
            asked.emplace(fail(std::move(offered.error())));
        } else if (!*offered) {
            asked.emplace(BudgetAsked{BudgetNotOffered{}});
        } else {
            auto answer = co_await wallet.get_budget();
            if (answer) {
                asked.emplace(BudgetAsked{std::move(*answer)});
            } else {
                asked.emplace(fail(std::move(answer.error())));
            }
        }
    } catch (const std::exception& e) {
        asked.emplace(fail(std::string("the wallet client failed: ") + e.what()));
    }
}

}  // namespace

Result<BudgetAsked, std::string> ask_wallet_budget(nwc::WalletConnection connection,
                                                   const std::string& encryption_memory,
                                                   const std::function<void(const std::string&)>& log) {
    std::optional<Result<BudgetAsked, std::string>> asked;
    try {
        nwc::WalletSettings settings;
        settings.info_timeout = std::chrono::seconds(10);
        settings.answer_timeout = std::chrono::seconds(10);
        auto wallet = wallet_client(std::move(connection), settings, encryption_memory, log);
        // After `wallet`, so gone before it: the loop's coroutines refer to it.
        net::io_context io(1);
        net::co_spawn(io, ask_into(wallet, asked), net::detached);
        io.run();
    } catch (const std::exception& e) {
        asked.emplace(fail(std::string("the wallet client failed: ") + e.what()));
    }
    // `detached` ignores what a coroutine throws, so one ended by something other than a
    // std::exception leaves `asked` empty.
    if (!asked) return fail(std::string("the wallet client ended without an answer"));
    return std::move(*asked);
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
    // An error sent by the wallet is a failure, since the budget stays unknown; "no budget" and
    // "not offered" are facts learnt, so they are not.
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
