// payInvoice through the user's NIP-47 wallet, within a budget, every attempt
// written to the payment ledger before it counts. One payment hash is sent
// to the wallet at most once unless its attempt is proven failed: a paid hash
// is answered from the ledger, an unknown one by asking the wallet
// (lookup_invoice). Lives on the signer's loop; the wallet connection runs on
// a thread of its own (nwc::WalletWorker) and hands each outcome back to this
// loop.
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
#include <set>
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
    // `encryption_memory` is the file that remembers whether the wallet
    // offered NIP-44 v2 (wallet_encryption.hpp).
    WalletPayments(nwc::WalletConnection connection, Result<PaymentLedger, std::string> ledger,
                   PaymentSettings settings, std::function<void(const std::string&)> log,
                   std::string encryption_memory);

    asio::awaitable<nip70::PayInvoiceResponse> pay(bolt11::Invoice invoice);

    // The longest a payment can take, wallet info and connections included.
    std::chrono::steady_clock::duration longest_payment() const;

    // Stops the wallet's thread and drops the callbacks of the calls still
    // waiting (and the coroutines of this loop they would resume): call it
    // before the loop pay() runs on is destroyed. Later payments are refused.
    void stop();

private:
    asio::awaitable<nip70::PayInvoiceResponse> send(const bolt11::Invoice& invoice, const std::string& hash,
                                                    std::uint64_t amount_sat);
    asio::awaitable<nip70::PayInvoiceResponse> proof_of_old_payment(const bolt11::Invoice& invoice,
                                                                    const std::string& hash, std::uint64_t paid_sat);
    asio::awaitable<nip70::PayInvoiceResponse> ask_again(const bolt11::Invoice& invoice, const std::string& hash,
                                                         std::uint64_t attempt_sat, bool was_unknown);
    nip70::PayInvoiceResponse record(const std::string& hash, std::uint64_t amount_sat, LedgerState state,
                                     std::string_view preimage, nip70::PayInvoiceResponse answer);

    std::size_t relay_count_;
    nwc::WalletSettings wallet_settings_;
    Result<PaymentLedger, std::string> ledger_;
    PaymentSettings settings_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<nwc::WalletWorker> worker_;
    // Payment hashes this run is sending or asking about.
    std::set<std::string, std::less<>> in_flight_;
};

}  // namespace bantrel::signer
