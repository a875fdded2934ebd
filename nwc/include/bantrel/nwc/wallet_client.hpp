// Pays invoices through a NIP-47 wallet service, asks it how a payment
// ended and what budget it keeps for us: reads the wallet's info event once (the newest any of its relays
// holds), sends requests to all the wallet's relays and waits, for a bounded
// time, for the wallet's answer.
#pragma once

#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/nwc/messages.hpp>
#include <bantrel/nwc/payments.hpp>
#include <bantrel/relay/connection.hpp>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bantrel::nwc {

namespace net = boost::asio;

// Lives on one executor; not for use from several threads at once.
class WalletClient {
public:
    // `nip44_v2_seen`: this wallet offered NIP-44 v2 before, so it is never
    // spoken to with NIP-04 again; `on_nip44_v2_seen` runs the first time an
    // info event offers it, for the caller to remember that.
    WalletClient(WalletConnection connection, std::shared_ptr<net::ssl::context> tls, WalletSettings settings,
                 bool nip44_v2_seen, std::function<void()> on_nip44_v2_seen);

    net::awaitable<WalletOutcome> pay_invoice(std::string invoice);
    // How the payment of `payment_hash` (64 lower-case hex digits) ended, by
    // the wallet's lookup_invoice; unknown when the wallet does not offer it.
    net::awaitable<WalletOutcome> lookup_invoice(std::string payment_hash);
    // Whether the wallet's info event offers `method`; an error when the info
    // cannot be read.
    net::awaitable<Result<bool, std::string>> offers(std::string_view method);
    // The wallet's own budget for this connection, by get_budget; an error
    // when the wallet does not offer it or no answer can be read in time. It
    // moves no money, so nothing is lost when the answer never comes.
    net::awaitable<Result<GetBudgetAnswer, std::string>> get_budget();

private:
    net::awaitable<Result<WalletInfo, std::string>> info();
    // The encryption for a request of `method`, or why none may be sent.
    net::awaitable<Result<Encryption, std::string>> encryption_for(std::string_view method);

    // Shared with the relay tasks, which may end after a call.
    std::shared_ptr<const WalletConnection> connection_;
    std::shared_ptr<net::ssl::context> tls_;
    WalletSettings settings_;
    bool nip44_v2_seen_;
    std::function<void()> on_nip44_v2_seen_;
    // The wallet's info, read once for the life of this client.
    std::optional<WalletInfo> info_;
};

}  // namespace bantrel::nwc
