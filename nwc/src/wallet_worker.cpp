#include <bantrel/nwc/wallet_worker.hpp>

#include <bantrel/nwc/wallet_client.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <thread>

namespace bantrel::nwc {

struct WalletWorker::Loop {
    // Before the loop, so that it outlives the calls the loop destroys.
    WalletClient client;  // touched only on the worker's thread
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    std::thread thread;

    Loop(WalletConnection connection, WalletSettings settings, bool nip44_v2_seen,
         std::function<void()> on_nip44_v2_seen)
        : client(std::move(connection), std::make_shared<net::ssl::context>(relay::make_tls_context()), settings,
                 nip44_v2_seen, std::move(on_nip44_v2_seen)),
          thread([this] { io.run(); }) {}
};

namespace {

// Runs `call` on the worker's loop and hands its outcome to `done`.
void start(net::io_context& io, net::awaitable<WalletOutcome> call, std::function<void(WalletOutcome)> done) {
    net::co_spawn(io, std::move(call), [done = std::move(done)](std::exception_ptr failure, WalletOutcome outcome) {
        if (failure) {
            // The request may have gone out before the failure.
            done(OutcomeUnknown{"the wallet client failed while waiting for the wallet"});
            return;
        }
        done(std::move(outcome));
    });
}

}  // namespace

WalletWorker::WalletWorker(WalletConnection connection, WalletSettings settings, bool nip44_v2_seen,
                           std::function<void()> on_nip44_v2_seen)
    : loop_(std::make_unique<Loop>(std::move(connection), settings, nip44_v2_seen, std::move(on_nip44_v2_seen))) {}

WalletWorker::~WalletWorker() {
    loop_->work.reset();
    loop_->io.stop();
    loop_->thread.join();
    // The loop's unfinished calls, and with them their callbacks, go with it.
    loop_.reset();
}

void WalletWorker::pay_invoice(std::string invoice, std::function<void(WalletOutcome)> done) {
    start(loop_->io, loop_->client.pay_invoice(std::move(invoice)), std::move(done));
}

void WalletWorker::lookup_invoice(std::string payment_hash, std::function<void(WalletOutcome)> done) {
    start(loop_->io, loop_->client.lookup_invoice(std::move(payment_hash)), std::move(done));
}

}  // namespace bantrel::nwc
