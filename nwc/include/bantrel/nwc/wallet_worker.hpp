// A WalletClient on a thread of its own with its own Boost.Asio loop, for a
// program whose main loop is another: payments are handed over by call and
// their outcomes handed back by callback.
#pragma once

#include <bantrel/nwc/wallet_client.hpp>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <string>
#include <thread>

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
    net::io_context io_;
    net::executor_work_guard<net::io_context::executor_type> work_;
    std::unique_ptr<WalletClient> client_;  // touched only on the worker's thread
    std::thread thread_;
};

}  // namespace bantrel::nwc
