#include <bantrel/nwc/wallet_worker.hpp>

#include <bantrel/nwc/wallet_client.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <exception>
#include <thread>

namespace bantrel::nwc {

struct WalletWorker::Loop {
    net::io_context io;
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    WalletClient client;  // touched only on the worker's thread
    std::thread thread;

    Loop(WalletConnection connection, WalletSettings settings)
        : client(std::move(connection), std::make_shared<net::ssl::context>(relay::make_tls_context()), settings),
          thread([this] { io.run(); }) {}
};

WalletWorker::WalletWorker(WalletConnection connection, WalletSettings settings)
    : loop_(std::make_unique<Loop>(std::move(connection), settings)) {}

WalletWorker::~WalletWorker() {
    loop_->work.reset();
    loop_->io.stop();
    loop_->thread.join();
}

void WalletWorker::pay_invoice(std::string invoice, std::function<void(PaymentOutcome)> done) {
    net::co_spawn(loop_->io, loop_->client.pay_invoice(std::move(invoice)),
                  [done = std::move(done)](std::exception_ptr failure, PaymentOutcome outcome) {
                      if (failure) {
                          // The request may have gone out before the failure.
                          done(NoAnswer{"the wallet client failed while paying"});
                          return;
                      }
                      done(std::move(outcome));
                  });
}

}  // namespace bantrel::nwc
