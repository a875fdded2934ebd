// Pays invoices through a NIP-47 wallet service: reads the wallet's info
// event once, sends pay_invoice requests to the wallet's relays and waits,
// for a bounded time, for the wallet's answer.
#pragma once

#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/nwc/messages.hpp>
#include <bantrel/nwc/payments.hpp>
#include <bantrel/relay/connection.hpp>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace bantrel::nwc {

namespace net = boost::asio;

// Lives on one executor; not for use from several threads at once.
class WalletClient {
public:
    WalletClient(WalletConnection connection, std::shared_ptr<net::ssl::context> tls,
                 WalletSettings settings);

    net::awaitable<PaymentOutcome> pay_invoice(std::string invoice);

private:
    net::awaitable<Result<Encryption, std::string>> encryption();
    net::awaitable<Result<WalletInfo, std::string>> fetch_info(const relay::RelayUrl& url);

    // Shared with the relay tasks of a payment, which may end after it.
    std::shared_ptr<const WalletConnection> connection_;
    std::shared_ptr<net::ssl::context> tls_;
    WalletSettings settings_;
    // The wallet's info, read once for the life of this client.
    std::optional<WalletInfo> info_;
};

}  // namespace bantrel::nwc
