// payInvoice through the user's NIP-47 wallet, within a budget, every attempt
// written to the payment ledger before it counts. One payment hash is sent
// to the wallet at most once unless its attempt is proven failed: a paid hash
// is answered from the ledger, an unknown one by asking the wallet
// (lookup_invoice). Lives on the signer's loop, and so does its wallet client.
#pragma once

#include "net.hpp"
#include "payment_ledger.hpp"

#include <bantrel/bolt11.hpp>
#include <bantrel/nwc/wallet_client.hpp>
#include <bantrel/result.hpp>

#include <nip70/protocol.hpp>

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

// The client of the user's wallet, told whether the wallet offered NIP-44 v2
// before (and so is never spoken to with NIP-04; `encryption_memory` is the
// file of wallet_encryption.hpp), and remembering it when it first does.
nwc::WalletClient wallet_client(nwc::WalletConnection connection, const nwc::WalletSettings& settings,
                                std::string encryption_memory, const std::function<void(const std::string&)>& log);

class WalletPayments {
public:
    // `ledger` may be an error (a damaged payment log): then every payment is
    // refused with that error, and nothing else of the signer stops.
    // `encryption_memory` is the file that remembers whether the wallet
    // offered NIP-44 v2 (wallet_encryption.hpp).
    WalletPayments(nwc::WalletConnection connection, Result<PaymentLedger, std::string> ledger,
                   PaymentSettings settings, std::function<void(const std::string&)> log,
                   std::string encryption_memory);

    // The coroutines of a payment refer to this object: it outlives the
    // loop they run on (destroying the loop destroys the unfinished ones).
    net::awaitable<nip70::PayInvoiceResponse> pay(bolt11::Invoice invoice);

    // The longest a payment can take, wallet info and connections included.
    std::chrono::steady_clock::duration longest_payment() const;

private:
    net::awaitable<nip70::PayInvoiceResponse> send(const bolt11::Invoice& invoice, const std::string& hash,
                                                   std::uint64_t amount_sat);
    net::awaitable<nip70::PayInvoiceResponse> proof_of_old_payment(const bolt11::Invoice& invoice,
                                                                   const std::string& hash, std::uint64_t paid_sat);
    net::awaitable<nip70::PayInvoiceResponse> ask_again(const bolt11::Invoice& invoice, const std::string& hash,
                                                        std::uint64_t attempt_sat, bool was_unknown);
    nip70::PayInvoiceResponse record(const std::string& hash, std::uint64_t amount_sat, LedgerState state,
                                     std::string_view preimage, nip70::PayInvoiceResponse answer);

    nwc::WalletSettings wallet_settings_;
    Result<PaymentLedger, std::string> ledger_;
    PaymentSettings settings_;
    std::function<void(const std::string&)> log_;
    nwc::WalletClient wallet_;
    // Payment hashes this run is sending or asking about.
    std::set<std::string, std::less<>> in_flight_;
};

}  // namespace bantrel::signer
