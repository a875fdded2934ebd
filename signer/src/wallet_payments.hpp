// payInvoice through the user's NIP-47 wallet, within a budget, every step
// written to the payment ledger first. Lives on the signer's loop; the wallet
// connection runs on a thread of its own (nwc::WalletWorker) and hands each
// outcome back to this loop.
#pragma once

#include "payment_ledger.hpp"

#include <bantrel/bolt11.hpp>
#include <bantrel/nwc/wallet_worker.hpp>
#include <bantrel/result.hpp>

#include <nip70/protocol.hpp>

#include <asio/awaitable.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace bantrel::signer {

struct PaymentSettings {
    Budget budget;
    // How long a sent request waits for the wallet's answer.
    std::chrono::seconds answer_timeout{60};
};

class WalletPayments {
public:
    // `ledger` may be an error (a damaged payment log): then every payment is
    // refused with that error, and nothing else of the signer stops.
    WalletPayments(nwc::WalletConnection connection, Result<PaymentLedger, std::string> ledger,
                   PaymentSettings settings, std::function<void(const std::string&)> log);

    asio::awaitable<nip70::PayInvoiceResponse> pay(bolt11::Invoice invoice);

    // The longest a payment can take, wallet info and connections included.
    std::chrono::steady_clock::duration longest_payment() const;

private:
    nip70::PayInvoiceResponse record_outcome(const std::string& hash, std::uint64_t amount_sat,
                                             LedgerState outcome, nip70::PayInvoiceResponse answer);

    std::size_t relay_count_;
    nwc::WalletSettings wallet_settings_;
    Result<PaymentLedger, std::string> ledger_;
    PaymentSettings settings_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<nwc::WalletWorker> worker_;
};

}  // namespace bantrel::signer
