#include <bantrel/nwc/wallet_worker.hpp>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>

#include <exception>

namespace bantrel::nwc {

WalletWorker::WalletWorker(WalletConnection connection, WalletSettings settings)
    : work_(net::make_work_guard(io_)),
      client_(std::make_unique<WalletClient>(std::move(connection),
                                             std::make_shared<net::ssl::context>(relay::make_tls_context()),
                                             settings)),
      thread_([this] { io_.run(); }) {}

WalletWorker::~WalletWorker() {
    work_.reset();
    io_.stop();
    thread_.join();
}

void WalletWorker::pay_invoice(std::string invoice, std::function<void(PaymentOutcome)> done) {
    net::co_spawn(io_, client_->pay_invoice(std::move(invoice)),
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
