// What paying through a wallet takes and gives: the settings and the outcomes
// of one payment. Free of Boost, so code on standalone Asio can use it.
#pragma once

#include <bantrel/relay/limits.hpp>

#include <chrono>
#include <string>
#include <variant>

namespace bantrel::nwc {

struct WalletSettings {
    // How long a sent request waits for the wallet's answer.
    std::chrono::steady_clock::duration answer_timeout = std::chrono::seconds(60);
    // How long one relay may take to give the info event.
    std::chrono::steady_clock::duration info_timeout = std::chrono::seconds(15);
    relay::ConnectionLimits limits;
};

// The outcomes of one payment, by what they tell about the money.
struct Paid {
    std::string preimage;  // 64 hex digits; the caller checks it against the payment hash
};
struct Declined {  // the wallet answered with a NIP-47 error
    std::string code;
    std::string message;
};
struct NotSent {  // no relay took the request: no money moved
    std::string reason;
};
struct NoAnswer {  // the request went out and no answer came in time: money may have moved
    std::string detail;
};
using PaymentOutcome = std::variant<Paid, Declined, NotSent, NoAnswer>;

}  // namespace bantrel::nwc
