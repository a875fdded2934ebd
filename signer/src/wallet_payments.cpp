#include "wallet_payments.hpp"

#include <bantrel/nostr/hex.hpp>

#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace bantrel::signer {
namespace {

using nip70::PayInvoiceResponse;

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

PayInvoiceResponse failed(std::string text) {
    return PayInvoiceResponse{PayInvoiceResponse::ErrorPaymentFailed{std::move(text)}};
}

// A wallet's own words, shown to the user: one bounded line of plain text.
std::string printable(std::string_view text, std::size_t limit = 200) {
    std::string out;
    for (char c : text.substr(0, limit)) {
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c);
    }
    return out;
}

// Hands the payment to the wallet's thread and resumes on this loop with
// the outcome.
asio::awaitable<nwc::PaymentOutcome> pay_on_worker(nwc::WalletWorker& worker, std::string invoice) {
    const auto executor = co_await asio::this_coro::executor;
    // Named, not a temporary of the co_await expression: GCC 12 destroys such
    // temporaries twice.
    auto start = [&worker, executor, invoice = std::move(invoice)](auto handler) mutable {
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        worker.pay_invoice(std::move(invoice), [shared, executor](nwc::PaymentOutcome outcome) {
            asio::post(executor, [shared, outcome = std::move(outcome)]() mutable {
                (*shared)(std::move(outcome));
            });
        });
    };
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(nwc::PaymentOutcome)>(
        std::move(start), asio::use_awaitable);
}

}  // namespace

WalletPayments::WalletPayments(nwc::WalletConnection connection, Result<PaymentLedger, std::string> ledger,
                               PaymentSettings settings, std::function<void(const std::string&)> log)
    : relay_count_(connection.relays.size()),
      ledger_(std::move(ledger)),
      settings_(settings),
      log_(std::move(log)) {
    wallet_settings_.answer_timeout = settings.answer_timeout;
    worker_ = std::make_unique<nwc::WalletWorker>(std::move(connection), wallet_settings_);
}

std::chrono::steady_clock::duration WalletPayments::longest_payment() const {
    const auto connect = wallet_settings_.limits.connect_timeout;
    // The info is read relay by relay; the request goes to all at once.
    return static_cast<long>(relay_count_) * (connect + wallet_settings_.info_timeout) + connect +
           wallet_settings_.answer_timeout;
}

PayInvoiceResponse WalletPayments::record_outcome(const std::string& hash, std::uint64_t amount_sat,
                                                  LedgerState outcome, PayInvoiceResponse answer) {
    const auto* success = std::get_if<PayInvoiceResponse::Success>(&answer.value);
    if (auto recorded = ledger_->record_outcome(hash, amount_sat, now_seconds(), outcome,
                                                success ? std::string_view(success->text) : std::string_view{});
        !recorded) {
        // The pending line stays the last word on this hash, so it is never
        // sent again; the budget counts it.
        log_("cannot record the outcome of payment " + hash + ": " + recorded.error());
    }
    return answer;
}

asio::awaitable<PayInvoiceResponse> WalletPayments::pay(bolt11::Invoice invoice) {
    if (!ledger_) {
        co_return failed("payments are refused until the payment log is repaired: " + ledger_.error());
    }
    if (!invoice.amount_msat) co_return failed("the invoice names no amount; it is not paid");
    const std::int64_t now = now_seconds();
    if (invoice.timestamp + invoice.expiry_seconds <= static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0))) {
        co_return failed("the invoice has expired; it is not paid");
    }
    const std::uint64_t amount_sat = bolt11::sats_rounded_up(*invoice.amount_msat);
    const std::string hash = nostr::to_hex(invoice.payment_hash);
    if (const auto* latest = ledger_->latest(hash)) {
        switch (latest->state) {
            case LedgerState::paid:
                co_return failed("this invoice (payment hash " + hash + ") was already paid");
            case LedgerState::pending:
                co_return failed("this invoice (payment hash " + hash + ") is being paid");
            case LedgerState::unknown:
                co_return failed("an earlier payment of this invoice (payment hash " + hash +
                                 ") has an unknown outcome; it is not sent again");
            case LedgerState::failed:
                break;
        }
    }
    if (auto refusal = ledger_->over_budget(amount_sat, now, settings_.budget)) {
        co_return failed(*refusal);
    }
    // On disk before anything is sent: after a crash the budget still counts
    // it and the hash is not sent again.
    if (auto recorded = ledger_->begin_attempt(hash, amount_sat, now); !recorded) {
        co_return failed("the payment is not sent: cannot record it: " + recorded.error());
    }
    log_("paying " + std::to_string(amount_sat) + " sats (payment hash " + hash + ") through the wallet");

    std::string text = invoice.text;
    const auto outcome = co_await pay_on_worker(*worker_, std::move(text));

    if (const auto* paid = std::get_if<nwc::Paid>(&outcome)) {
        if (const auto preimage = nostr::from_hex(paid->preimage); !preimage || !invoice.is_paid_by(*preimage)) {
            log_("payment " + hash + ": the wallet's preimage does not match; outcome unknown");
            co_return record_outcome(
                hash, amount_sat, LedgerState::unknown,
                failed(std::string(nip70::payment_status_unknown) + ": the wallet answered with a preimage that does not match "
                       "the invoice's payment hash " + hash + "; money may have moved"));
        }
        log_("payment " + hash + " paid");
        co_return record_outcome(hash, amount_sat, LedgerState::paid,
                                 PayInvoiceResponse{PayInvoiceResponse::Success{paid->preimage}});
    }
    if (const auto* declined = std::get_if<nwc::Declined>(&outcome)) {
        log_("payment " + hash + " refused by the wallet: " + printable(declined->code));
        co_return record_outcome(hash, amount_sat, LedgerState::failed,
                                 failed("the wallet refused the payment: " + printable(declined->code, 40) +
                                        (declined->message.empty() ? "" : ": " + printable(declined->message))));
    }
    if (const auto* not_sent = std::get_if<nwc::NotSent>(&outcome)) {
        log_("payment " + hash + " not sent: " + not_sent->reason);
        co_return record_outcome(hash, amount_sat, LedgerState::failed,
                                 failed("the payment was not sent: " + not_sent->reason));
    }
    const auto& no_answer = std::get<nwc::NoAnswer>(outcome);
    log_("payment " + hash + ": " + no_answer.detail + "; outcome unknown");
    co_return record_outcome(
        hash, amount_sat, LedgerState::unknown,
        failed(std::string(nip70::payment_status_unknown) + ": " + no_answer.detail + " (waited " +
               std::to_string(settings_.answer_timeout.count()) + " s); the wallet may still pay (payment hash " +
               hash + "); it is not sent again"));
}

}  // namespace bantrel::signer
