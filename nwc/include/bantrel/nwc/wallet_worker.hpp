// A WalletClient on a thread of its own with its own Boost.Asio loop, for a
// program whose loop is another (our signer runs on standalone Asio, which
// cannot share a translation unit with Boost.Asio): payments are handed over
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
    WalletWorker(WalletConnection connection, WalletSettings settings);
    // Stops the thread; payments still waiting get no callback.
    ~WalletWorker();
    WalletWorker(const WalletWorker&) = delete;
    WalletWorker& operator=(const WalletWorker&) = delete;

    // Starts a payment; `done` runs on the worker's thread with its outcome.
    void pay_invoice(std::string invoice, std::function<void(PaymentOutcome)> done);

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace bantrel::nwc
