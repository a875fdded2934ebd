// A WalletClient on a thread of its own with its own Boost.Asio loop, for a
// program whose loop is another (our signer runs on standalone Asio, which
// cannot share a translation unit with Boost.Asio): requests are handed over
// by call and their outcomes handed back by callback. No Boost in this header.
#pragma once

#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/nwc/payments.hpp>

#include <functional>
#include <memory>
#include <string>

namespace bantrel::nwc {

class WalletWorker {
public:
    // `nip44_v2_seen` and `on_nip44_v2_seen` as for WalletClient; the callback
    // runs on the worker's thread.
    WalletWorker(WalletConnection connection, WalletSettings settings, bool nip44_v2_seen,
                 std::function<void()> on_nip44_v2_seen);
    // Stops and joins the thread; calls still waiting get no callback, and
    // their callbacks are destroyed here, on the caller's thread.
    ~WalletWorker();
    WalletWorker(const WalletWorker&) = delete;
    WalletWorker& operator=(const WalletWorker&) = delete;

    // Starts a payment; `done` runs on the worker's thread with its outcome.
    void pay_invoice(std::string invoice, std::function<void(WalletOutcome)> done);
    // Asks the wallet how the payment of `payment_hash` ended; `done` as above.
    void lookup_invoice(std::string payment_hash, std::function<void(WalletOutcome)> done);

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace bantrel::nwc
