#include "wallet_payments.hpp"

#include "wallet_encryption.hpp"

#include <bantrel/nostr/hex.hpp>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace bantrel::signer {
namespace {

using nip70::PayInvoiceResponse;

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

PayInvoiceResponse failed(std::string text) {
    return PayInvoiceResponse{PayInvoiceResponse::ErrorPaymentFailed{std::move(text)}};
}

// An answer the page must read as "may have been paid", by the marker it
// starts with: also a refusal that says nothing of an earlier payment.
PayInvoiceResponse status_unknown_of_refusal(const std::string& text) {
    return failed(std::string(nip70::payment_status_unknown) + ": " + text);
}

// The answer for an invoice proven not paid.
PayInvoiceResponse not_paid_answer(const std::string& reason) {
    return failed(std::string(nip70::payment_not_paid) + ": " + reason);
}

// The answer for a payment that may have moved money.
PayInvoiceResponse status_unknown(std::string_view detail, const std::string& hash) {
    return status_unknown_of_refusal(std::string(detail) + "; money may have moved (payment hash " + hash +
                                     "); it is not sent again: asking again checks with the wallet");
}

// The invoice's amount with the wallet's routing fees, in whole sats; an
// impossible sum counts as the most there is rather than wrapping to little.
std::uint64_t sats_with_fees(std::uint64_t amount_msat, std::uint64_t fees_msat) {
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    return bolt11::sats_rounded_up(fees_msat > most - amount_msat ? most : amount_msat + fees_msat);
}

bool proves_payment(const bolt11::Invoice& invoice, const std::string& preimage_hex) {
    const auto preimage = nostr::from_hex(preimage_hex);
    return preimage && invoice.is_paid_by(*preimage);
}

// The outcome of a call of the wallet client. A failure of the client itself
// may come after the request went out, so it proves nothing.
net::awaitable<nwc::WalletOutcome> outcome_of(net::awaitable<nwc::WalletOutcome> call) {
    try {
        co_return co_await std::move(call);
    } catch (...) {
        co_return nwc::OutcomeUnknown{"the wallet client failed while waiting for the wallet"};
    }
}

nwc::WalletSettings wallet_settings_of(const PaymentSettings& settings) {
    nwc::WalletSettings wallet;
    wallet.answer_timeout = settings.answer_timeout;
    return wallet;
}

}  // namespace

nwc::WalletClient wallet_client(nwc::WalletConnection connection, const nwc::WalletSettings& settings,
                                std::string encryption_memory, const std::function<void(const std::string&)>& log) {
    const auto wallet = connection.wallet;
    auto seen = nip44_v2_seen(encryption_memory, wallet);
    if (!seen) log(seen.error() + "; requests stay NIP-44 v2 only until it is repaired");
    auto remember = [path = std::move(encryption_memory), wallet, log] {
        if (auto remembered = remember_nip44_v2(path, wallet); !remembered) {
            log("cannot remember that the wallet offers NIP-44 v2: " + remembered.error());
        }
    };
    return nwc::WalletClient(std::move(connection), std::make_shared<net::ssl::context>(relay::make_tls_context()),
                             settings, !seen || *seen, std::move(remember));
}

// Not in the unnamed namespace: coroutine frames hold one.
// Marks a payment hash as being worked on for as long as it lives.
class InFlight {
public:
    InFlight(std::set<std::string, std::less<>>& hashes, std::string hash) : hashes_(hashes), hash_(std::move(hash)) {
        hashes_.insert(hash_);
    }
    ~InFlight() { hashes_.erase(hash_); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::set<std::string, std::less<>>& hashes_;
    std::string hash_;
};

WalletPayments::WalletPayments(nwc::WalletConnection connection, Result<PaymentLedger, std::string> ledger,
                               PaymentSettings settings, std::function<void(const std::string&)> log,
                               std::string encryption_memory)
    : wallet_settings_(wallet_settings_of(settings)),
      ledger_(std::move(ledger)),
      settings_(settings),
      log_(std::move(log)),
      wallet_(wallet_client(std::move(connection), wallet_settings_, std::move(encryption_memory), log_)) {}

std::chrono::steady_clock::duration WalletPayments::longest_payment() const {
    const auto connect = wallet_settings_.limits.connect_timeout;
    // The info is read from every relay at once, then the request goes to all at once.
    return connect + wallet_settings_.info_timeout + std::chrono::seconds(1) + connect +
           wallet_settings_.answer_timeout;
}

PayInvoiceResponse WalletPayments::record(const std::string& hash, std::uint64_t amount_sat, LedgerState state,
                                          std::string_view preimage, PayInvoiceResponse answer) {
    if (auto recorded = ledger_->record_outcome(hash, amount_sat, now_seconds(), state, preimage); !recorded) {
        // The attempt stays pending on disk: it is counted, and asking again
        // asks the wallet instead of paying.
        log_("cannot record the outcome of payment " + hash + ": " + recorded.error());
    }
    return answer;
}

net::awaitable<PayInvoiceResponse> WalletPayments::pay(bolt11::Invoice invoice) {
    if (!ledger_) {
        // Without the log nothing is known of this invoice: an earlier run may
        // have paid it, so the answer must not read as "not paid".
        co_return status_unknown_of_refusal("payments are refused until the payment log is repaired: " +
                                            ledger_.error());
    }
    if (!invoice.amount_msat) co_return failed("the invoice names no amount; it is not paid");
    const std::string hash = nostr::to_hex(invoice.payment_hash);
    if (in_flight_.contains(hash)) {
        co_return status_unknown_of_refusal("the invoice with payment hash " + hash +
                                            " is being paid; it is not sent again");
    }
    const InFlight in_flight(in_flight_, hash);
    if (const Attempt* latest = ledger_->latest(hash)) {
        switch (latest->state) {
            case LedgerState::paid:
                if (latest->preimage.empty()) {
                    // A line of an older signer's log, which kept no preimage: the
                    // wallet may still tell it; a plain failure would read as "not
                    // paid" and invite a second payment.
                    co_return co_await proof_of_old_payment(invoice, hash, latest->amount_sat);
                }
                log_("payment " + hash + " was paid before: answered from the payment log");
                co_return PayInvoiceResponse{PayInvoiceResponse::Success{latest->preimage}};
            case LedgerState::pending:  // left by an earlier run: this run's are in flight
            case LedgerState::unknown: {
                const std::uint64_t attempt_sat = latest->amount_sat;
                const bool was_unknown = latest->state == LedgerState::unknown;
                co_return co_await ask_again(invoice, hash, attempt_sat, was_unknown);
            }
            case LedgerState::failed: break;  // proven not paid: a new attempt
        }
    }
    co_return co_await send(invoice, hash, bolt11::sats_rounded_up(*invoice.amount_msat));
}

net::awaitable<PayInvoiceResponse> WalletPayments::send(const bolt11::Invoice& invoice, const std::string& hash,
                                                        std::uint64_t amount_sat) {
    const std::int64_t now = now_seconds();
    if (invoice.timestamp + invoice.expiry_seconds <= static_cast<std::uint64_t>(std::max<std::int64_t>(now, 0))) {
        co_return failed("the invoice has expired; it is not paid");
    }
    if (auto refusal = ledger_->over_budget(amount_sat, now, settings_.budget)) co_return failed(*refusal);
    // On disk before anything is sent: after a crash the budget still counts
    // it and the hash is asked about, not sent again.
    if (auto begun = ledger_->begin_attempt(hash, amount_sat, now); !begun) {
        co_return failed("the payment is not sent: cannot record it: " + begun.error());
    }
    log_("paying " + std::to_string(amount_sat) + " sats (payment hash " + hash + ") through the wallet");
    const auto outcome = co_await outcome_of(wallet_.pay_invoice(invoice.text));

    if (const auto* paid = std::get_if<nwc::Paid>(&outcome)) {
        if (!proves_payment(invoice, paid->preimage)) {
            log_("payment " + hash + ": the wallet's preimage does not match; outcome unknown");
            co_return record(hash, amount_sat, LedgerState::unknown, {},
                             status_unknown("the wallet answered with a preimage that does not match the "
                                            "invoice's payment hash",
                                            hash));
        }
        const std::uint64_t spent = sats_with_fees(*invoice.amount_msat, paid->fees_paid_msat);
        log_("payment " + hash + " paid: " + std::to_string(spent) + " sats with fees");
        co_return record(hash, spent, LedgerState::paid, paid->preimage,
                         PayInvoiceResponse{PayInvoiceResponse::Success{paid->preimage}});
    }
    if (const auto* not_paid = std::get_if<nwc::NotPaid>(&outcome)) {
        log_("payment " + hash + " not paid: " + not_paid->reason);
        co_return record(hash, amount_sat, LedgerState::failed, {}, not_paid_answer(not_paid->reason));
    }
    const auto& unknown = std::get<nwc::OutcomeUnknown>(outcome);
    log_("payment " + hash + ": " + unknown.detail + "; outcome unknown");
    co_return record(hash, amount_sat, LedgerState::unknown, {}, status_unknown(unknown.detail, hash));
}

net::awaitable<PayInvoiceResponse> WalletPayments::proof_of_old_payment(const bolt11::Invoice& invoice,
                                                                        const std::string& hash,
                                                                        std::uint64_t paid_sat) {
    log_("payment " + hash + " was paid before, without a kept preimage: asking the wallet (lookup_invoice)");
    const auto outcome = co_await outcome_of(wallet_.lookup_invoice(hash));
    if (const auto* paid = std::get_if<nwc::Paid>(&outcome); paid && proves_payment(invoice, paid->preimage)) {
        co_return record(hash, paid_sat, LedgerState::paid, paid->preimage,
                         PayInvoiceResponse{PayInvoiceResponse::Success{paid->preimage}});
    }
    co_return status_unknown_of_refusal("the payment log says this invoice was paid (payment hash " + hash +
                                        "), but kept no preimage and the wallet did not give it; it is not paid again");
}

net::awaitable<PayInvoiceResponse> WalletPayments::ask_again(const bolt11::Invoice& invoice, const std::string& hash,
                                                             std::uint64_t attempt_sat, bool was_unknown) {
    log_("payment " + hash + " has no known outcome: asking the wallet (lookup_invoice)");
    const auto outcome = co_await outcome_of(wallet_.lookup_invoice(hash));

    if (const auto* paid = std::get_if<nwc::Paid>(&outcome)) {
        if (proves_payment(invoice, paid->preimage)) {
            // Never less than the attempt counted.
            const std::uint64_t spent =
                std::max(attempt_sat, sats_with_fees(*invoice.amount_msat, paid->fees_paid_msat));
            log_("payment " + hash + " paid, says the wallet: " + std::to_string(spent) + " sats with fees");
            co_return record(hash, spent, LedgerState::paid, paid->preimage,
                             PayInvoiceResponse{PayInvoiceResponse::Success{paid->preimage}});
        }
        log_("payment " + hash + ": the wallet's lookup gave a preimage that does not match");
        const auto answer = status_unknown(
            "the wallet's lookup gave a preimage that does not match the "
            "invoice's payment hash",
            hash);
        co_return was_unknown ? answer : record(hash, attempt_sat, LedgerState::unknown, {}, answer);
    }
    if (const auto* not_paid = std::get_if<nwc::NotPaid>(&outcome)) {
        log_("payment " + hash + " not paid, says the wallet: " + not_paid->reason);
        co_return record(
            hash, attempt_sat, LedgerState::failed, {},
            not_paid_answer(not_paid->reason + " (payment hash " + hash + "); paying it again sends it anew"));
    }
    const auto& unknown = std::get<nwc::OutcomeUnknown>(outcome);
    log_("payment " + hash + " still unknown: " + unknown.detail);
    const auto answer = status_unknown("the wallet has not told how it ended (" + unknown.detail + ")", hash);
    co_return was_unknown ? answer : record(hash, attempt_sat, LedgerState::unknown, {}, answer);
}

}  // namespace bantrel::signer
